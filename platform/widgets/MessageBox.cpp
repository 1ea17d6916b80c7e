// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/MessageBox.h"

#include "platform/widgets/EarlyKeyGuard.h"
#include "platform/widgets/FocusReturn.h"
#include "platform/x11/WindowOrdering.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QList>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>

namespace {

// Room the window manager's title bar takes besides the caption: the window icon and three buttons.
constexpr int kTitleBarExtras = 150;
// Window managers draw captions bold and often larger than the dialog's own text.
constexpr double kTitleFontScale = 1.25;
// Kept free above and below the box on the screen, for the frame and panels.
constexpr int kScreenMargin = 80;

// A message box that is wide enough for its whole caption and never taller than the screen: a text that
// would not fit scrolls, and the buttons stay in view below it.
class FittingBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        // Sizes the box to its text and fixes that size; then the box is fitted once more. The size its
        // text asks for is kept: the window system may report another size of the window for a moment
        // while it is being mapped (a box at 1.5 times the scale came out 44 pixels tall, its button cut
        // off, when that size was fitted and fixed instead).
        QMessageBox::showEvent(event);
        m_natural = size();
        fit();
        // Qt centres a box over its owner, even over one that is never shown (the announcements'
        // window, which has a default place in a corner): such a box goes to the middle of the screen.
        // This runs before the box is mapped, so it never shows anywhere else first.
        const QWidget* owner = parentWidget();
        if (owner && !owner->window()->isVisible() && screen())
            move(screen()->availableGeometry().center() - rect().center());
        // Where the user is, not on every workspace with the clock that owns it.
        WindowOrdering::openOnCurrentWorkspace(this);
    }

    bool event(QEvent* event) override
    {
        // Once shown, QMessageBox would size the box to its text again on every layout request, undoing
        // the fit; the text does not change while the box is open.
        if (event->type() == QEvent::LayoutRequest && isVisible()) {
            const bool result = QDialog::event(event);
            fit();
            return result;
        }
        return QMessageBox::event(event);
    }

private:
    void fit()
    {
        const QScreen* shownOn = screen();
        if (!shownOn)
            return;
        const QRect available = shownOn->availableGeometry();
        QFont titleFont = font();
        titleFont.setBold(true);
        const int captionWidth =
            qRound(QFontMetrics(titleFont).horizontalAdvance(windowTitle()) * kTitleFontScale);
        if (!m_natural.isValid())
            m_natural = size();
        const int width =
            std::min(std::max(m_natural.width(), captionWidth + kTitleBarExtras), available.width());
        const int maxHeight = available.height() - kScreenMargin;
        if (m_natural.height() > maxHeight)
            scrollText();
        const QSize fitted(width, std::min(m_natural.height(), maxHeight));
        if (size() != fitted)
            setFixedSize(fitted);
    }

    // The size the box's text and buttons ask for, as QMessageBox reckoned it when the box was shown.
    QSize m_natural;

    void scrollText()
    {
        if (findChild<QScrollArea*>(QStringLiteral("textArea")))
            return;
        auto* grid = qobject_cast<QGridLayout*>(layout());
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        const int index = grid && label ? grid->indexOf(label) : -1;
        if (index < 0)
            return;
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        grid->removeWidget(label);
        auto* area = new QScrollArea(this);
        area->setObjectName(QStringLiteral("textArea"));
        area->setFrameShape(QFrame::NoFrame);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Always there: a bar appearing later would narrow the text after it has been wrapped.
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area->setWidgetResizable(true);
        label->setWordWrap(true);
        area->setWidget(label);
        grid->addWidget(area, row, column, rowSpan, columnSpan);
    }
};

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

QString MessageBox::shownText(const QString& text)
{
    if (text.size() <= kMaxShownChars)
        return text;
    qsizetype cut = kMaxShownChars;
    // Never half a character outside the basic plane.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

QMessageBox::StandardButton MessageBox::show(QWidget* owner, const Request& asked)
{
    // Laying out a text costs in proportion to its length, and a box of many pages cannot be read
    // anyway: a huge message would hold up the whole program while its box is built.
    Request request = asked;
    request.text = shownText(asked.text);
    if (!g_answers.isEmpty()) {
        g_shown.append(request);
        const Answer answer = g_answers.takeFirst();
        if (answer.whileOpen)
            answer.whileOpen();
        return answer.button;
    }
    // Made first, so that it ends last: once the box has gone, the window that had the focus has it again.
    FocusReturn focusBack(owner);
    FittingBox box(qtIcon(request.icon), request.title, request.text, request.buttons, owner);
    box.setTextFormat(Qt::PlainText);
    // exec() would make a box without modality of its own application-modal, freezing every other
    // window of the program until it is closed. The box blocks only its owner.
    box.setWindowModality(Qt::WindowModal);
    if (request.aboveAll) {
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        // Such a box comes unasked and takes the focus from whatever the user was typing into: the
        // next keys were meant for that, not for its button.
        new EarlyKeyGuard(&box);
    }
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
