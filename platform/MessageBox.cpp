#include "platform/MessageBox.h"

#include <QList>

namespace {

QList<QMessageBox::StandardButton> g_answers;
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
        return g_answers.takeFirst();
    }
    QMessageBox box(qtIcon(request.icon), request.title, request.text, request.buttons, owner);
    box.setTextFormat(Qt::PlainText);
    if (request.aboveAll)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void MessageBox::warning(QWidget* owner, const QString& text)
{
    show(owner, {QStringLiteral("Warning!"), text, Icon::Warning, QMessageBox::Ok, false});
}

void MessageBox::setNextAnswer(QMessageBox::StandardButton answer)
{
    g_answers.append(answer);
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
