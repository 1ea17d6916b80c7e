/*
 * Shows message boxes through QMessageBox unless answers were queued with setNextAnswer. While
 * answers are queued, each request takes the first one instead, runs its whileOpen step and is
 * recorded for takeShown. Beeps are counted for takeBeeps, and reset empties the queue, the record
 * and the count. This state sits at file level and is shared by every caller.
 */
#include "platform/MessageBox.h"

#include <QApplication>
#include <QList>

namespace {

struct Answer
{
    QMessageBox::StandardButton button;
    std::function<void()> whileOpen;
};

QList<Answer> g_answers;
QList<MessageBox::Request> g_shown;
int g_beeps = 0;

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
        // Answers are used in the order they were queued. A box requested after the queue runs out
        // opens for real.
        const Answer answer = g_answers.takeFirst();
        if (answer.whileOpen)
            answer.whileOpen();
        return answer.button;
    }
    QMessageBox box(qtIcon(request.icon), request.title, request.text, request.buttons, owner);
    // Plain text keeps any markup inside a message showing as written.
    box.setTextFormat(Qt::PlainText);
    if (request.aboveAll)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void MessageBox::warning(QWidget* owner, const QString& text)
{
    show(owner, {QStringLiteral("Warning!"), text, Icon::Warning, QMessageBox::Ok, false});
}

void MessageBox::beep()
{
    ++g_beeps;
    QApplication::beep();
}

int MessageBox::takeBeeps()
{
    // Gives the count since the last take or reset and starts it again at zero.
    return std::exchange(g_beeps, 0);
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
    g_beeps = 0;
}
