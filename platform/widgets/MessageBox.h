// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/MessageIcon.h"

#include <QMessageBox>
#include <QString>

#include <functional>

// Every message box of the program goes through here, so that a test can answer a box before it is
// shown and read what it would have said.
class MessageBox
{
public:
    using Icon = MessageIcon;

    struct Request
    {
        QString title;
        QString text;
        Icon icon = Icon::None;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        // Above every window of the desktop, not only the program's own: a box that comes unasked, whose
        // keys pressed in its first moments (EarlyKeyGuard) are taken for the user's typing elsewhere.
        bool aboveAll = false;
        // The button that Enter presses; the box's own choice when none is named.
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };

    // Shows a box modal to its owner and returns the button that closed it; the program's other windows
    // stay usable meanwhile. The text is always plain text, cut by shownText().
    static QMessageBox::StandardButton show(QWidget* owner, const Request& request);

    // The modal "Warning!" box with the exclamation icon and one OK button that reports a wrong entry.
    static void warning(QWidget* owner, const QString& text);

    // What a box shows of `text`: all of it, or its first kMaxShownChars characters and an ellipsis.
    static QString shownText(const QString& text);
    static constexpr qsizetype kMaxShownChars = 4000;

    // The desktop's default beep, which goes with some warnings.
    static void beep();

    // Test seam: while answers are queued, boxes are not shown; each takes the next answer and is
    // recorded for inspection. `whileOpen` runs as if the box were open, before the answer is given,
    // as the event loop would run timers and clicks meanwhile.
    static void setNextAnswer(QMessageBox::StandardButton answer, std::function<void()> whileOpen = {});
    static QList<Request> takeShown();
    // How many beeps have sounded since the last call (or reset).
    static int takeBeeps();
    static void reset();
};
