// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/frmScreen.h"

#include "alarms/Twips.h"
#include "clock/Artwork.h"
#include "clock/ClockOptions.h"
#include "clock/DigitRow.h"
#include "clock/FaceLabel.h"
#include "clock/FirstPaint.h"
#include "clock/Module1.h"
#include "clock/OutlinedFace.h"
#include "clock/SleepAndWake.h"
#include "clock/SlidingPanel.h"
#include "platform/instance/SingleInstance.h"
#include "platform/screen/DevicePixels.h"
#include "platform/settings/SettingsStore.h"
#include "platform/sound/AlertSound.h"
#include "platform/time/TimeSource.h"
#include "platform/widgets/AccessibleRole.h"
#include "platform/widgets/FocusReturn.h"
#include "platform/widgets/FocusRing.h"
#include "platform/widgets/MessageBox.h"
#include "platform/widgets/OwnColours.h"
#include "platform/widgets/PlaceChild.h"
#include "platform/x11/Compositing.h"
#include "platform/x11/DesktopClockKeeper.h"
#include "platform/x11/DigitTicker.h"
#include "platform/x11/DragSettle.h"
#include "platform/x11/SystemMove.h"
#include "platform/x11/WindowOrdering.h"
#include "scheduler/frmAlarms.h"
#include "tray/IconEvent.h"
#include "tray/TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);
const QColor kNavy(0, 0, 128);

// The design's client area, which holds the face and a store of never-seen carriers below it.
constexpr double kDesignWidth = 10770;
constexpr double kDesignHeight = 11490;

// How often the panel takes a step of its slide.
constexpr int kSlideStepMs = 16;

// The tip of the hot spot's arrow in its picture, in the layout's pixels.
constexpr int kCursorTipX = 1;
constexpr int kCursorTipY = 3;

QFont panelFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    font.setBold(true);
    return font;
}

template <typename T>
T* place(T* widget, const char* name, double left, double top, double width, double height)
{
    return ::place(widget, name, Twips::toPixels(left, top, width, height));
}

// What the panel's texts keep of their design under a style sheet of the user's.
QString panelDeclarations()
{
    return QStringLiteral("background: transparent; border: none; padding: 0; margin: 0; "
                          "font: bold 8.25pt \"MS Sans Serif\";");
}

QLabel* carrier(QWidget* parent, const char* name, double left, double top, double width, double height)
{
    return place(new QLabel(parent), name, left, top, width, height);
}

} // namespace

frmScreen::frmScreen(SettingsStore& store, const TimeSource& time, AlertSound* sound,
                     TickerResources* tickerResources)
    : QWidget(nullptr, Qt::FramelessWindowHint)
    , m_store(store)
    , m_time(time)
    , m_tickerResources(tickerResources ? *tickerResources : TickerResources::system())
    , m_alarms(store, time)
    , m_builtInSound(sound ? nullptr : std::make_unique<BuiltInAlertSound>())
    , m_announcer(sound ? *sound : *m_builtInSound)
{
    Artwork::registerPictures();
    setObjectName(QStringLiteral("frmScreen"));
    setWindowTitle(QString());
    // The application's icon too: the announcements' boxes belong to a window that is no child of
    // the clock, and would show none.
    QApplication::setWindowIcon(Artwork::icon());
    setWindowIcon(QApplication::windowIcon());
    resize(Twips::toPixelsX(kDesignWidth), Twips::toPixelsY(kDesignHeight));
    // The outline is the layout's whatever the screen; what shows inside it is drawn from the pictures of
    // the screen's density.
    Image1 = Artwork::picture(QStringLiteral("mask"), 1);
    m_artworkRatio = devicePixelRatioF();
    loadArtwork(DevicePixels::artworkScale(m_artworkRatio));
    buildFace();
    buildMenus();
    // Focus comes with a click on the face or from the window manager, so that the face menu can be
    // opened from the keyboard. The window itself takes it, not the panel's check box out of sight.
    setFocusPolicy(Qt::ClickFocus);
    setFocus(Qt::OtherFocusReason);
    m_announcer.setFocusHome(this);
    // On every workspace and through Show Desktop, whatever the window manager does meanwhile.
    WindowOrdering::keepOnEveryWorkspace(this);
    new DesktopClockKeeper(this);
    nameAfterMinute(QString());
    // The session manager's save-yourself before logout: the list window's unsaved changes and the
    // place are kept even if the logout then kills the program rather than closing its window.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this] {
        saveSchedulerChanges();
        Form_QueryUnload();
    });
}

frmScreen::~frmScreen() = default;

void frmScreen::loadArtwork(int scale)
{
    const QImage face = Artwork::picture(QStringLiteral("face"), scale);
    // Before start-up the face waits in its picture; afterwards it is the pixmap that paints it.
    if (m_face.isNull())
        Image2 = face;
    else
        m_face = facePixmap(face, [] { return Artwork::picture(QStringLiteral("mask"), 1); });
    // The X cursor is made from the picture's own pixels, hot spot included: at twice the density the
    // arrow's tip is the pixel (2, 6), and the arrow has its physical size.
    m_hotSpotCursor = QCursor(QPixmap::fromImage(Artwork::picture(QStringLiteral("cursor"), scale)),
                              kCursorTipX * scale, kCursorTipY * scale);
}

QPixmap frmScreen::facePixmap(const QImage& face, const std::function<QImage()>& mask) const
{
    // With an alpha channel the face carries the outline itself, whatever density it is drawn for.
    if (testAttribute(Qt::WA_TranslucentBackground))
        return QPixmap::fromImage(OutlinedFace(face, mask(), kMaskTransparent));
    return QPixmap::fromImage(face);
}

bool frmScreen::event(QEvent* event)
{
    // Qt tells a widget that its window went to another screen only through this event.
    if (event->type() == QEvent::ScreenChangeInternal) {
        followScreenDensity();
        // Not yet made while the window's own construction sends its first events.
        if (m_digitRow)
            m_digitRow->followScreenDensity();
    }
    return QWidget::event(event);
}

void frmScreen::followScreenDensity()
{
    const qreal ratio = devicePixelRatioF();
    if (ratio == m_artworkRatio)
        return;
    m_artworkRatio = ratio;
    // Qt turns the outline into device pixels when it is set, not when the density changes: the window
    // would keep the old screen's shape, a quarter of itself on a screen of twice the density.
    if (windowHandle() && !mask().isEmpty())
        windowHandle()->setMask(mask());
    loadArtwork(DevicePixels::artworkScale(ratio));
    Label1->setCursor(m_hotSpotCursor);
    update();
}

void frmScreen::buildFace()
{
    // Creation order is stacking order: the drag surface at the bottom, the hot spot above it, the
    // picture boxes above every label, the panel on top of all.
    Label5 = place(new QLabel(this), "Label5", 0, 0, 6135, 5175);
    Label5->installEventFilter(this);
    AccessibleRole::set(this, QAccessible::Client);
    AccessibleRole::setDecoration(Label5);
    OwnColours::keepStyleSheetOff(this, QStringLiteral("background: transparent; border: none;"));
    OwnColours::keepStyleSheetOff(Label5, QStringLiteral("background: transparent; border: none;"));

    Shape1 = place(new QWidget(this), "Shape1", 652, 3195, 3255, 443);
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Filled from its palette: a style sheet would cost the start a style of its own.
    QPalette black = Shape1->palette();
    black.setColor(QPalette::Window, Qt::black);
    Shape1->setPalette(black);
    Shape1->setAutoFillBackground(true);
    AccessibleRole::setDecoration(Shape1);
    OwnColours::keepStyleSheetOff(Shape1, QStringLiteral("background-color: black; border: none;"));

    Label1 = place(new FaceLabel(this), "Label1", 2520, 2280, 375, 255);
    Label1->setCursor(m_hotSpotCursor);
    connect(Label1, &FaceLabel::clicked, this, &frmScreen::Label1_Click);
    // Reached with Tab too while the panel is up, and pressed with Space or Enter.
    Label1->setFocusPolicy(Qt::TabFocus);
    AccessibleRole::set(Label1, QAccessible::Button);
    Label1->setAccessibleName(QStringLiteral("Show the OnTop panel"));
    OwnColours::keepStyleSheetOff(Label1, QStringLiteral("background: transparent; border: none;"));

    m_digitRow = std::make_unique<DigitRow>(this, m_time, m_tickerResources);

    Picture2 = place(new SlidingPanel(kNavy, this), "Picture2", 1360, SlidingPanel::kRestTop, 1815, 1145);
    Picture2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Picture2->setLineWidth(2);
    QPalette navy = Picture2->palette();
    navy.setColor(QPalette::Window, kNavy);
    navy.setColor(QPalette::WindowText, Qt::white);
    navy.setColor(QPalette::ButtonText, Qt::white);
    Picture2->setPalette(navy);
    Picture2->setMouseTracking(true);
    Picture2->installEventFilter(this);
    // Qt takes a framed widget for a window frame, which readers treat as a window of its own.
    AccessibleRole::set(Picture2, QAccessible::Grouping);
    Picture2->setAccessibleName(QStringLiteral("OnTop panel"));
    OwnColours::keepStyleSheetOff(
        Picture2, QStringLiteral("background-color: %1; border: 2px inset #808080;").arg(kNavy.name()));
    // Out of the window while it is up: hidden, so that a reader does not offer its controls as shown.
    Picture2->hide();
    FocusRing::attach(Label1, Picture2);

    Check1 = place(new QCheckBox(QStringLiteral("OnTop"), Picture2), "Check1", 120, 0, 1575, 495);
    Check1->setFont(panelFont());
    Check1->setMouseTracking(true);
    Check1->installEventFilter(this);
    OwnColours::setArtworkTextColour(Check1, Qt::white, panelDeclarations());
    FocusRing::attach(Check1);

    constexpr bool hoverable = true;
    Label2 =
        place(new FaceLabel(QStringLiteral("Rec in Reg"), Picture2, hoverable), "Label2", 120, 480, 900, 195);
    Label3 =
        place(new FaceLabel(QStringLiteral("Hide it!"), Picture2, hoverable), "Label3", 120, 790, 825, 195);
    for (FaceLabel* label : {Label2, Label3}) {
        label->setFont(panelFont());
        OwnColours::setArtworkTextColour(label, kGreen, panelDeclarations());
        FocusRing::attach(label);
        connect(label, &FaceLabel::hovered, this, [this, label] { setPanelLabelColour(label, kYellow); });
        AccessibleRole::set(label, QAccessible::Button);
        label->setAccessibleName(label->text());
    }
    connect(Label2, &FaceLabel::clicked, this, &frmScreen::Label2_Click);
    connect(Label3, &FaceLabel::clicked, this, &frmScreen::Label3_Click);
    offerPanelToKeyboard(false);

    // Text carriers below the face, outside the window's visible rectangle and the screen reader's sight.
    QWidget* carriers = AccessibleRole::carrierWindow(this);
    Label4 = carrier(carriers, "Label4", 2040, 9000, 2775, 735);
    // Never seen (it lies outside the outline), and hidden so that the new text each second neither
    // asks for a repaint nor posts its parent a layout request.
    Label4->hide();
    // Named once: an unnamed label is named by its text, and a reader would hear of a new name every
    // second.
    Label4->setAccessibleName(QStringLiteral("Time"));
    Label9 = carrier(carriers, "Label9", 1320, 6960, 1695, 975);
    Label10 = carrier(carriers, "Label10", 2400, 7320, 1695, 975);
    // Out of sight below the outline; hidden too, so that screen readers do not offer them.
    Label9->hide();
    Label10->hide();
    lblDate = carrier(carriers, "lblDate", 1440, 7200, 1215, 495);
    lblWeekday = carrier(carriers, "lblWeekday", 1920, 6720, 120, 240);
    lblDate->hide();
    lblWeekday->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &frmScreen::Timer1_Timer);
    // Where a thread draws the seconds, it hands the window each new minute.
    connect(m_digitRow.get(), &DigitRow::newMinute, this, &frmScreen::Timer1_Timer);
    connect(m_digitRow.get(), &DigitRow::tickWanted, Timer1, [this] { Timer1->start(0); });

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(kSlideStepMs);
    connect(Timer2, &QTimer::timeout, this, &frmScreen::Timer2_Timer);

    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(kSlideStepMs);
    connect(Timer3, &QTimer::timeout, this, &frmScreen::Timer3_Timer);

    m_drag = new DragSettle(this);
    connect(m_drag, &DragSettle::cameToRest, this, &frmScreen::dragCameToRest);
}

void frmScreen::buildMenus()
{
    mnuProg = new QMenu(QStringLiteral("OnTop"), this);
    mnuProg->setObjectName(QStringLiteral("mnuProg"));
    mnushow = mnuProg->addAction(QStringLiteral("Show"));
    mnushed = mnuProg->addAction(QStringLiteral("Sheduler"));
    mnuExit = mnuProg->addAction(QStringLiteral("Exit"));
    mnuProg->setDefaultAction(mnushow);

    mnuProga = new QMenu(QStringLiteral("Менюпрограммы"), this);
    mnuProga->setObjectName(QStringLiteral("mnuProga"));
    mnuHide = mnuProga->addAction(QStringLiteral("Hide"));
    mnushed1 = mnuProga->addAction(QStringLiteral("Sheduler"));
    mnuExt = mnuProga->addAction(QStringLiteral("Exit"));
    mnuProga->setDefaultAction(mnuHide);
    mnuProga->setAccessibleName(QStringLiteral("Clock menu"));
    for (QMenu* menu : {mnuProg, mnuProga})
        OwnColours::makeHighlightReadable(menu);
    mnuProga->installEventFilter(this);
    connect(mnuProga, &QMenu::aboutToShow, this, &frmScreen::offerHideOnlyWithTray);
    // The menu holds the keyboard while it is open; closed by Escape or a click elsewhere, it would leave
    // the focus on no window. Before any chosen item acts, so "Sheduler" still takes the focus after it.
    connect(mnuProga, &QMenu::aboutToHide, this, [this] {
        if (isVisible())
            activateWindow();
    });

    mnushow->setObjectName(QStringLiteral("mnushow"));
    mnushed->setObjectName(QStringLiteral("mnushed"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    mnuHide->setObjectName(QStringLiteral("mnuHide"));
    mnushed1->setObjectName(QStringLiteral("mnushed1"));
    mnuExt->setObjectName(QStringLiteral("mnuExt"));

    connect(mnuHide, &QAction::triggered, this, &frmScreen::mnuHide_Click);
    connect(mnushow, &QAction::triggered, this, &frmScreen::mnushow_Click);
    connect(mnushed, &QAction::triggered, this, &frmScreen::mnushed_Click);
    connect(mnushed1, &QAction::triggered, this, &frmScreen::mnushed1_Click);
    connect(mnuExit, &QAction::triggered, this, &frmScreen::mnuExit_Click);
    connect(mnuExt, &QAction::triggered, this, &frmScreen::mnuExt_Click);
}

bool frmScreen::Form_Load(SingleInstance& instance)
{
    if (!instance.acquire())
        return false;

    mnushow->setEnabled(false);

    // A compositor may draw the window's whole rectangle whatever its X shape says (XWayland's does,
    // with black corners); with an alpha channel what lies outside the outline is transparent to any
    // compositor. The visual is chosen before the window first exists and kept for the run: the shape
    // stays, for the mouse and for the desktop should its compositor stop.
    const bool translucent = !testAttribute(Qt::WA_WState_Created) && Compositing::isRunning();
    if (translucent)
        setAttribute(Qt::WA_TranslucentBackground);

    // The face is needed only as the pixmap that paints it.
    m_face = facePixmap(std::move(Image2), [this] { return Image1; });
    Image2 = QImage();
    update();

    const QDate today = m_time.now().date();
    Label9->setText(QString::number(today.month()));
    Label10->setText(QString::number(today.day()));

    ShapeClockWindow(*this, Artwork::outlineSize(), Artwork::outline());
    Image1 = QImage();

    const ClockOptions options = ClockOptions::read(m_store);
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    move(options.placement(size(), screens));

    if (options.onTop == true) {
        SetTopMost();
        Check1->setChecked(true);
    } else if (options.onTop == false) {
        ClearTopMost();
        Check1->setChecked(false);
    }

    loadAlarmTable();
    // Lines of the file that are no event are named once, here; the list window names them too.
    if (const QString text = m_alarms.unreadableWarning(m_alarms.notScheduled().unreadable); !text.isEmpty())
        std::fprintf(stderr, "quorvinet: %s\n", text.toLocal8Bit().constData());
    if (const QString text = m_alarms.beyondLimitWarning(); !text.isEmpty()) {
        std::fprintf(stderr, "quorvinet: %s\n", text.toLocal8Bit().constData());
        // From the event loop, so that the clock is up and ticking behind the box.
        QTimer::singleShot(0, this, [this, text] {
            if (!m_ended)
                MessageBox::warning(this, text);
        });
    }

    Timer1->start(0);
    // Nothing the window needs to appear: asking the session bus for a tray host (and without a bus
    // libdbus starts one); a display connection of its own, a thread and the pictures sent to the server
    // for the seconds, which the window's own tick shows until then.
    connect(new FirstPaint(this), &FirstPaint::done, this, [this] {
        if (!m_ended) {
            createTrayIcon();
            m_digitRow->drawThroughServer();
            // The window's own tick, armed for the next second, is not needed where a thread draws.
            if (!m_digitRow->needsOwnTick())
                Timer1->stop();
        }
        emit cameOnScreen();
    });
    // After the table is loaded: a waking judges the events slept through against it.
    m_sleepAndWake = std::make_unique<SleepAndWake>(m_alarms, m_store, m_time);
    connect(m_sleepAndWake.get(), &SleepAndWake::timeChanged, this, &frmScreen::Timer1_Timer);
    return true;
}

void frmScreen::SetTopMost()
{
    WindowOrdering::setTopMost(this, true);
}

void frmScreen::ClearTopMost()
{
    WindowOrdering::setTopMost(this, false);
}

void frmScreen::Label2_Click()
{
    if (Check1->isChecked()) {
        SetTopMost();
        m_store.setValue(QStringLiteral("Options"), QStringLiteral("OnTop"), QStringLiteral("1"));
    } else {
        ClearTopMost();
        m_store.setValue(QStringLiteral("Options"), QStringLiteral("OnTop"), QStringLiteral("0"));
    }
}

void frmScreen::fitPanelLabels()
{
    if (m_panelLabelsFitted)
        return;
    m_panelLabelsFitted = true;
    // Measuring text is the first use of a font, which reads the whole font configuration and maps the
    // font and its libraries: tens of milliseconds and about 3 MB that the clock never needs while the
    // panel is out of sight, so it waits until the panel first slides down.
    Label2->adjustSize();
    Label3->adjustSize();
}

void frmScreen::Label1_Click()
{
    Picture2->show();
    // One slide at a time: two running timers would undo each other's steps for ever.
    Timer3->stop();
    Timer2->start();
}

void frmScreen::Label3_Click()
{
    Timer2->stop();
    // Out of view from the first step: Tab no longer reaches the panel's controls.
    offerPanelToKeyboard(false);
    Timer3->start();
}

void frmScreen::offerPanelToKeyboard(bool down)
{
    const bool focusOnPanel = Picture2->isAncestorOf(QApplication::focusWidget());
    Check1->setFocusPolicy(down ? Qt::StrongFocus : Qt::NoFocus);
    Label2->setFocusPolicy(down ? Qt::TabFocus : Qt::NoFocus);
    Label3->setFocusPolicy(down ? Qt::TabFocus : Qt::NoFocus);
    // The keyboard follows what it pressed: onto the panel once it is down (the hot spot lost the focus
    // when the panel covered it), back to the window itself once the panel goes.
    if (down && (Label1->hasFocus() || (isActiveWindow() && focusWidget() == nullptr)))
        Check1->setFocus(Qt::TabFocusReason);
    else if (!down && focusOnPanel)
        setFocus(Qt::OtherFocusReason);
}

void frmScreen::Timer1_Timer()
{
    const QDateTime now = m_time.now();
    // Re-armed on every tick against the wall clock, so the digits change just after each real second,
    // the process sleeps in between, and a clock set back or forward is followed at the next tick.
    // Armed first, from the same reading, so that the work below does not delay the next tick, and
    // before the minute's work, which may wait on an open message box. Where a ticker thread draws the
    // seconds it also calls this at each new minute, and the timer runs only while the clock is hidden:
    // then this looks every second whether the notification area is still there.
    if (m_digitRow->needsOwnTick())
        Timer1->start(msecsToNextSecond(now.time()));
    Label4->setText(now.toString(QStringLiteral("hh:mm:ss")));
    PaintDigits();
    // Hidden, the clock can only be brought back from the tray icon: if the notification area goes
    // away meanwhile, the clock shows itself rather than stay lost until the next login.
    if (mnushow->isEnabled() && !QSystemTrayIcon::isSystemTrayAvailable())
        showWindow();
    TimerClock_Timer(now);
}

void frmScreen::PaintDigits()
{
    m_digitRow->show(Label4->text());
}

void frmScreen::TimerClock_Timer(const QDateTime& now)
{
    const MinuteTick::Step step = m_minuteTick.check(now);
    if (!step.newMinute)
        return;
    // Before the due pass, which may wait on an open message box.
    nameAfterMinute(m_minuteTick.sOldTime());
    runDuePass();
    if (step.refreshDate)
        refreshDateLabels(now.date());
}

void frmScreen::refreshDateLabels(const QDate& today)
{
    const QLocale locale;
    if (!lblDate->isHidden())
        lblDate->setText(locale.toString(today, QStringLiteral("d MMMM yyyy")));
    if (!lblWeekday->isHidden())
        lblWeekday->setText(locale.dayName(today.dayOfWeek(), QLocale::LongFormat));
}

void frmScreen::Timer2_Timer()
{
    Label1->setEnabled(false);
    fitPanelLabels();
    if (Picture2->stepDown()) {
        Timer2->stop();
        offerPanelToKeyboard(true);
    }
}

void frmScreen::Timer3_Timer()
{
    Label1->setEnabled(true);
    fitPanelLabels();
    if (Picture2->stepUp()) {
        Timer3->stop();
        Picture2->hide();
    }
}

void frmScreen::setPanelLabelColour(QLabel* label, const QColor& colour)
{
    OwnColours::setArtworkTextColour(label, colour);
}

bool frmScreen::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == mnuProga) {
        // The face menu takes its items with the left button only; Qt's menus would take either.
        return type == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton;
    }
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    const bool release = type == QEvent::MouseButtonRelease;
    const bool move = type == QEvent::MouseMove;
    if (!press && !release && !move)
        return QWidget::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == Label5) {
        // Measured against the window's own idea of its position: while a move is still on its way
        // to the window manager, the pointer position it reports would be stale.
        const QPointF twips = (mouse->globalPosition() - QPointF(pos())) * Twips::kPerPixelX;
        if (press)
            Label5_MouseDown(mouse->button(), twips.x(), twips.y());
        else if (move)
            Label5_MouseMove(twips.x(), twips.y());
        else
            Label5_MouseUp(mouse->button(), mouse->globalPosition().toPoint());
        return true;
    }
    if (watched == Check1) {
        if (!move)
            return false;
        setPanelLabelColour(Label2, kGreen);
        // The box ignores a hover move, which would pass it on to the panel underneath and turn
        // "Hide it!" green too; while a button is held the box needs the move itself.
        return mouse->buttons() == Qt::NoButton;
    }
    if (watched == Picture2) {
        if (move) {
            setPanelLabelColour(Label2, kGreen);
            setPanelLabelColour(Label3, kGreen);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmScreen::keyPressEvent(QKeyEvent* event)
{
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (!menuKey && !shiftF10) {
        QWidget::keyPressEvent(event);
        return;
    }
    openFaceMenuFromKeyboard();
    event->accept();
}

void frmScreen::openFaceMenuFromKeyboard()
{
    // There is no pointer position to open at: the menu hangs below the left end of the digits, with
    // its default item ready for Enter.
    mnuProga->popup(mapToGlobal(Shape1->geometry().bottomLeft()));
    QAction* first = mnuHide->isEnabled() ? mnuHide : mnushed1;
    mnuProga->setActiveAction(first);
}

void frmScreen::nameAfterMinute(const QString& minute)
{
    const QString what = QStringLiteral("Quorvinet clock");
    m_spokenName = minute.isEmpty() ? what : QStringLiteral("%1, %2").arg(what, minute);
    // A hidden clock tells no reader of a new minute; it is named again as it is shown.
    if (isVisible() || accessibleName().isEmpty())
        setAccessibleName(m_spokenName);
}

void frmScreen::Label5_MouseDown(Qt::MouseButton button, double x, double y)
{
    if (button != Qt::LeftButton)
        return;
    bDragging = true;
    m_dragStartPos = placeOnScreen();
    iDragX = static_cast<qint16>(Twips::roundHalfEven(x));
    iDragY = static_cast<qint16>(Twips::roundHalfEven(y));
    m_drag->begin();
}

void frmScreen::Label5_MouseMove(double x, double y)
{
    if (!bDragging || m_drag->windowManagerMoves())
        return;
    const double left = Twips::fromPixelsX(this->x()) + x - iDragX;
    const double top = Twips::fromPixelsY(this->y()) + y - iDragY;
    move(Twips::toPixelsX(left), Twips::toPixelsY(top));
}

void frmScreen::Label5_MouseUp(Qt::MouseButton button, const QPoint& globalPos)
{
    // A release still reaches the window where the window manager did not take the pointer after all.
    if (bDragging)
        endDrag();
    if (button == Qt::RightButton)
        mnuProga->popup(globalPos);
}

void frmScreen::endDrag()
{
    bDragging = false;
    m_drag->end();
    storeDraggedPlace(m_drag->restingPlace());
}

void frmScreen::dragCameToRest(const QPoint& place)
{
    if (bDragging) {
        bDragging = false;
        m_drag->end();
    }
    storeDraggedPlace(place);
}

void frmScreen::storeDraggedPlace(const QPoint& place)
{
    // Stored as each drag ends, so the place survives every way the program may end afterwards: a
    // kill, a crash, the X server going away.
    if (place == m_dragStartPos)
        return;
    storeClockPosition(m_store, place);
    m_dragStartPos = place;
}

QPoint frmScreen::placeOnScreen() const
{
    return m_drag->placeOnScreen();
}

void frmScreen::mnuHide_Click()
{
    hide();
    mnushow->setEnabled(true);
}

void frmScreen::mnushow_Click()
{
    showWindow();
    // Chosen from the tray menu, the clock is wanted: it comes forward with the focus, ready for its
    // keys, out of its minimised state too.
    WindowOrdering::activate(this);
}

void frmScreen::showWindow()
{
    show();
    mnushow->setEnabled(false);
}

void frmScreen::bringForward()
{
    if (m_ended)
        return;
    if (mnushow->isEnabled())
        mnushow_Click();
    // Out of the taskbar the clock cannot be reached by Alt+Tab, so the window manager is asked to
    // activate it, from whatever workspace and minimised state.
    WindowOrdering::activate(this);
    // An open list or editor is modal over the clock: that is where the keyboard has to go.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this)
        WindowOrdering::activate(modal);
}

void frmScreen::bringForwardWithScheduler()
{
    if (m_ended)
        return;
    bringForward();
    mnushed_Click();
}

void frmScreen::offerHideOnlyWithTray()
{
    // Without a notification area nothing could show the window again once it is hidden. Asked each
    // time the face menu opens, so a tray host that appears later makes "Hide" available again.
    mnuHide->setEnabled(QSystemTrayIcon::isSystemTrayAvailable());
}

void frmScreen::mnushed_Click()
{
    openScheduler();
}

void frmScreen::mnushed1_Click()
{
    openScheduler();
}

void frmScreen::openScheduler()
{
    if (!m_frmAlarms)
        m_frmAlarms = new frmAlarms(m_alarms, m_store, m_time, this);
    // Both menus can be reached while the window is already open (the tray's, through the panel's
    // menu service): it is brought forward rather than opened a second time.
    if (m_frmAlarms->isVisible()) {
        m_frmAlarms->raise();
        m_frmAlarms->activateWindow();
        return;
    }
    FocusReturn focusBack(this);
    m_frmAlarms->Show();
}

void frmScreen::saveSchedulerChanges()
{
    if (!m_frmAlarms || m_frmAlarms->saveChanges())
        return;
    m_alarms.rescueUnsavedAlarms();
}
void frmScreen::cTray_OnIcon(qint16 MouseButton)
{
    if (MouseButton == IconEvent::RightUp && cTray)
        cTray->CallPopupMenu(this, mnuProg, mnushow);
}

void frmScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_face);
}

void frmScreen::showEvent(QShowEvent* event)
{
    // Runs before the window is mapped, so that no taskbar shows it even for a moment. The window
    // manager drops these states whenever the window is hidden.
    WindowOrdering::keepOutOfTaskbar(this);
    if (accessibleName() != m_spokenName)
        setAccessibleName(m_spokenName);
    QWidget::showEvent(event);
    m_drag->watch();
    connect(windowHandle(), &QWindow::windowStateChanged, this, &frmScreen::followWindowManagerState,
            Qt::UniqueConnection);
}

void frmScreen::followWindowManagerState(Qt::WindowState state)
{
    // Minimised by the window manager (a taskbar, a pager, a key), the clock is out of sight as if
    // hidden: "Show" brings it back.
    mnushow->setEnabled(isHidden() || state == Qt::WindowMinimized);
}

void frmScreen::closeEvent(QCloseEvent* event)
{
    Form_QueryUnload();
    event->accept();
}

void frmScreen::Form_QueryUnload()
{
    storeClockPosition(m_store, placeOnScreen());
}

void frmScreen::mnuExit_Click()
{
    exitProgram();
}

void frmScreen::mnuExt_Click()
{
    exitProgram();
}

void frmScreen::endSession()
{
    exitProgram();
}

void frmScreen::exitProgram()
{
    // A second request while the first is still on its way (a signal during a slow save) only ends
    // the event loops again: the ending runs once.
    if (m_ended) {
        QCoreApplication::exit(0);
        return;
    }
    m_ended = true;
    storeClockPosition(m_store, placeOnScreen());
    saveSchedulerChanges();
    if (m_frmAlarms)
        m_frmAlarms->endWithProgram();
    unloadForm2();
    removeTrayIcon();
    // Ends the event loop, and every loop of an open window or box nested in it, without closing
    // windows, so no closing handler runs after this point.
    QCoreApplication::exit(0);
}

void frmScreen::createTrayIcon()
{
    cTray = std::make_unique<TrayIcon>();
    cTray->setHwnd(this);
    cTray->setIcon(windowIcon());
    cTray->setToolTipText(QStringLiteral("Click right button!"));
    cTray->setHostMenu(mnuProg);
    connect(cTray.get(), &TrayIcon::OnIcon, this, &frmScreen::cTray_OnIcon);
    cTray->Add();
}

void frmScreen::removeTrayIcon()
{
    if (!cTray)
        return;
    cTray->Delete();
    cTray.reset();
}

void frmScreen::loadAlarmTable()
{
    m_alarms.LoadAlarms();
}

void frmScreen::runDuePass()
{
    // The pass marks every handled event done for today before any box opens, so a tick delivered
    // while a box is open cannot announce it again.
    m_announcer.announce(m_alarms.duePass());
}

void frmScreen::unloadForm2()
{
    m_announcer.unloadForm2();
}
