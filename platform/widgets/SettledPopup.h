// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QMenu;

// Opens popup menus that stay open when the application's focus has only just gone.
//
// Qt learns that the application has lost the focus a moment after its focused window went away (on
// X11 it waits a tenth of a second for the focus to come to another of its windows) and closes every
// open menu when it does. A menu opened by a click handled in that moment, such as the tray menu right
// after "Hide" on a busy machine, would close at once: it waits for that news instead, for a second at
// most.
class SettledPopup : public QObject
{
    Q_OBJECT
public:
    explicit SettledPopup(QObject* parent = nullptr);

    // Opens menu at at, now or once the focus has settled. A later call replaces one still waiting.
    void popup(QMenu* menu, const QPoint& at);

    // True while Qt counts the application active though its focused window has been hidden: the news
    // that it is not is on its way.
    static bool focusLossPending();

    // The longest a menu waits for that news.
    static constexpr int kLongestWaitMs = 1000;

private:
    QPointer<QObject> m_waiting;
};
