#include "platform/MessageBox.h"

#include <QList>

namespace {

struct Answer
{
    QMessageBox::StandardButton button;
    std::function<void()> whileOpen;
};

QList<Answer> g_answers;
QList<MessageBox::Request> g_shown;

QMessageBox::Icon qtIcon(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Icon::Information:
        return QMessageBox::Information;
    case MessageBox::Icon::Question:
        return QMessageBox::Question;
    case MessageBox::Icon::Warning:
        return QMessageBox::Warning;
    case MessageBox::Icon::Critical:
        return QMessageBox::Critical;
    case MessageBox::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QMessageBox::StandardButton MessageBox::show(QWidget* owner, const Request& request)
{
    if (!g_answers.isEmpty()) {
        g_shown.append(request);
        const Answer answer = g_answers.takeFirst();
        if (answer.whileOpen)
            answer.whileOpen();
        return answer.button;
    }
    QMessageBox box(qtIcon(request.icon), request.title, request.text, request.buttons, owner);
    box.setTextFormat(Qt::PlainText);
    // exec() would make a box without modality of its own application-modal, freezing every other
    // window of the program until it is closed. The box blocks only its owner.
    box.setWindowModality(Qt::WindowModal);
    if (request.aboveAll)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void MessageBox::warning(QWidget* owner, const QString& text)
{
    show(owner, {QStringLiteral("Warning!"), text, Icon::Warning, QMessageBox::Ok, false});
}

void MessageBox::setNextAnswer(QMessageBox::StandardButton answer, std::function<void()> whileOpen)
{
    g_answers.append({answer, std::move(whileOpen)});
}

QList<MessageBox::Request> MessageBox::takeShown()
{
    return std::exchange(g_shown, {});
}

void MessageBox::reset()
{
    g_answers.clear();
    g_shown.clear();
}
