// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

class QTimer;
class QWidget;

// Keeps a desktop clock's window where WindowOrdering put it while the desktop changes around it: a
// window manager replaced or started after the clock, or the number of workspaces changed, has the
// window's hints asserted again (and the window mapped anew where the new window manager wants the
// clock of another kind); where the window manager gives a dock no focus on a click, the click asks for
// it.
class DesktopClockKeeper : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit DesktopClockKeeper(QWidget* clock);
    ~DesktopClockKeeper() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_clock;
    // The desktop settles for a moment after a window manager starts: the hints follow once it has.
    QTimer* m_settle = nullptr;
    bool m_dockApplied = false;
    uint32_t m_wmCheckAtom = 0;
    uint32_t m_desktopsAtom = 0;

    // Asked to map the clock again only once the window manager has let go of it.
    int m_withdrawWait = 0;

    void reassert();
    void mapWhenWithdrawn();
    bool isWithdrawn() const;
};
