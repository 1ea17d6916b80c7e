// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "alarms/DuePass.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class AlertSound;
class QWidget;

// Shows the messages of due events: for each, the chime and a box above all windows, one box after
// the other. Announcements that fall due while a box is open wait their turn behind it instead of
// opening a second box on top or being dropped.
class Announcer : public QObject
{
    Q_OBJECT
public:
    explicit Announcer(AlertSound& sound, QObject* parent = nullptr);
    ~Announcer() override;

    static const QString Caption;

    // Queues the announcements and, unless a box is already open, shows them in order. Returns when
    // every queued box has been closed, or at once when called from inside an open one.
    void announce(const QList<Announcement>& announcements);

    // The hidden window that owns the boxes, made on first use.
    QWidget* Form2();
    // At exit: forgets what still waits, so no box opens after the program has begun to end.
    void unloadForm2();
    // The window that gets the focus once the boxes have closed, when the one that had it before is gone.
    void setFocusHome(QWidget* window) { m_focusHome = window; }

private:
    AlertSound& m_sound;
    std::unique_ptr<QWidget> m_form2;
    QPointer<QWidget> m_focusHome;
    QList<Announcement> m_queue;
    bool m_showing = false;
    bool m_unloaded = false;
};
