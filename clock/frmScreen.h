// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "alarms/ModuleAlarms.h"
#include "clock/Announcer.h"
#include "clock/MinuteTick.h"

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>

class DigitRow;
class DragSettle;
class FaceLabel;
class SleepAndWake;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QTimer;
class SettingsStore;
class SingleInstance;
class SlidingPanel;
class TickerResources;
class TimeSource;
class TrayIcon;
class frmAlarms;

// The clock window: a borderless window in the outline of its mask, showing the running time in six
// digit pictures. It is the program's main window and runs the whole start-up and exit.
class frmScreen : public QWidget
{
    Q_OBJECT
public:
    // sound: the chime of announcements; the built-in one when none is given. tickerResources: what the
    // thread that draws the seconds takes from the system; the system's own when none is given.
    frmScreen(SettingsStore& store, const TimeSource& time, AlertSound* sound = nullptr,
              TickerResources* tickerResources = nullptr);
    ~frmScreen() override;

    // The start-up sequence. False when another instance already runs: then nothing was read, shown
    // or changed, and the program should end quietly.
    bool Form_Load(SingleInstance& instance);

    void SetTopMost();
    void ClearTopMost();
    void Label2_Click();
    void Label1_Click();
    void Label3_Click();
    void mnuExit_Click();
    void mnuExt_Click();
    // The session, the system or a terminal ends the program: it ends as by Exit.
    void endSession();

    void Label5_MouseDown(Qt::MouseButton button, double x, double y);
    void Label5_MouseMove(double x, double y);
    void Label5_MouseUp(Qt::MouseButton button, const QPoint& globalPos);
    void mnuHide_Click();
    void mnushow_Click();
    void mnushed_Click();
    void mnushed1_Click();
    void cTray_OnIcon(qint16 MouseButton);
    // A later start of the program asks for the clock: shown if hidden, as by "Show", raised and given
    // the focus; the second also opens the events list, as "Sheduler" does.
    void bringForward();
    void bringForwardWithScheduler();

    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The window is on the screen (or was not shown at start), and what followed it has been started.
    void cameOnScreen();

private:
    SettingsStore& m_store;
    const TimeSource& m_time;
    TickerResources& m_tickerResources;
    MinuteTick m_minuteTick;
    ModuleAlarms m_alarms;
    std::unique_ptr<AlertSound> m_builtInSound;
    Announcer m_announcer;

    // The pictures of the face: the mask and the face itself.
    QImage Image1;
    QImage Image2;
    QPixmap m_face;
    QCursor m_hotSpotCursor;
    // The device pixel ratio the pictures were chosen for.
    qreal m_artworkRatio = 1;
    // What a reader calls the window: its name and the last minute, given to it while it is shown.
    QString m_spokenName;

    QWidget* Shape1 = nullptr;
    FaceLabel* Label1 = nullptr;
    QLabel* Label5 = nullptr;
    SlidingPanel* Picture2 = nullptr;
    QCheckBox* Check1 = nullptr;
    FaceLabel* Label2 = nullptr;
    FaceLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* lblDate = nullptr;
    QLabel* lblWeekday = nullptr;

    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;
    bool m_panelLabelsFitted = false;
    // Set once the program ends, so that no step queued at start-up adds anything after that, and a
    // second request to end does not run the ending again.
    bool m_ended = false;

    bool bDragging = false;
    qint16 iDragX = 0; // twips within the drag surface
    qint16 iDragY = 0;
    // Where the window was when the drag began, then where the drag last stored it.
    QPoint m_dragStartPos;
    // Where the window manager's move of a drag ends, which it keeps to itself.
    DragSettle* m_drag = nullptr;

    QMenu* mnuProg = nullptr;
    QAction* mnushow = nullptr;
    QAction* mnushed = nullptr;
    QAction* mnuExit = nullptr;
    QMenu* mnuProga = nullptr;
    QAction* mnuHide = nullptr;
    QAction* mnushed1 = nullptr;
    QAction* mnuExt = nullptr;

    std::unique_ptr<TrayIcon> cTray;
    // The digits and separators of the time, with the pictures and the drawing they take.
    std::unique_ptr<DigitRow> m_digitRow;
    // The computer's sleep and the clock's changes, which show at once rather than at the next tick.
    std::unique_ptr<SleepAndWake> m_sleepAndWake;
    // Made on first use; a child window, so it goes with the clock.
    frmAlarms* m_frmAlarms = nullptr;

    void loadArtwork(int scale);
    // The pixmap that paints `face`; the mask is asked for only where the window is translucent.
    QPixmap facePixmap(const QImage& face, const std::function<QImage()>& mask) const;
    // On a screen of another density: pictures drawn for it.
    void followScreenDensity();
    void buildFace();
    void buildMenus();
    void PaintDigits();
    void TimerClock_Timer(const QDateTime& now);
    void refreshDateLabels(const QDate& today);
    void setPanelLabelColour(QLabel* label, const QColor& colour);
    void fitPanelLabels();
    // Tab reaches the panel's controls only while it is down, in view.
    void offerPanelToKeyboard(bool down);
    void Form_QueryUnload();
    QPoint placeOnScreen() const;
    void endDrag();
    void dragCameToRest(const QPoint& place);
    void storeDraggedPlace(const QPoint& place);
    // Writes what the list window changed and has not stored yet: before the program ends by "Exit"
    // or with the session. Shows no box: what cannot be written goes to a file of its own, named on
    // standard error.
    void saveSchedulerChanges();
    void exitProgram();
    void offerHideOnlyWithTray();
    void openScheduler();
    // Shows the window without asking for the focus.
    void showWindow();
    void followWindowManagerState(Qt::WindowState state);

    // Start-up and exit steps that the tray icon, the alarm table and the announcements fill.
    void createTrayIcon();
    void removeTrayIcon();
    void loadAlarmTable();
    void runDuePass();
    void unloadForm2();

    // What assistive tools call the window, with the minute it shows.
    void nameAfterMinute(const QString& minute);
    void openFaceMenuFromKeyboard();
};
