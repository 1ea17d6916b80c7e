// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/DigitRow.h"

#include "alarms/Twips.h"
#include "clock/Artwork.h"
#include "clock/PictureBox.h"
#include "platform/screen/DevicePixels.h"
#include "platform/time/TimeSource.h"
#include "platform/widgets/AccessibleRole.h"
#include "platform/widgets/PlaceChild.h"
#include "platform/x11/DigitTicker.h"
#include "platform/x11/PictureCopier.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// The digit boxes in twips, hours to seconds.
constexpr double kDigitTop = 3200;
constexpr double kDigitHeight = 450;
constexpr std::array<double, 6> kDigitLefts = {975, 1335, 1845, 2220, 2755, 3130};
constexpr std::array<double, 6> kDigitWidths = {360, 375, 375, 375, 375, 375};
constexpr std::array<const char*, 6> kDigitNames = {"Picture1", "Picture3", "Picture4",
                                                    "Picture5", "Picture6", "Picture7"};
// Positions of the digits within the "hh:mm:ss" text.
constexpr std::array<int, 6> kDigitChars = {0, 1, 3, 4, 6, 7};

PictureBox* pictureBox(QWidget* window, const char* name, double left, double top, double width,
                       double height)
{
    // System colour 7, the menu text colour: black on every standard scheme.
    auto* box = place(new PictureBox(Qt::black, window), name, Twips::toPixels(left, top, width, height));
    // The window's name tells the time to a reader; the pictures of the digits are for the eye.
    AccessibleRole::setDecoration(box);
    return box;
}

} // namespace

DigitRow::DigitRow(QWidget* window, const TimeSource& time, TickerResources& resources)
    : m_window(window)
    , m_time(time)
    , m_tickerResources(resources)
    , m_ratio(window->devicePixelRatioF())
{
    loadPictures(DevicePixels::artworkScale(m_ratio));
    for (size_t i = 0; i < m_digitBoxes.size(); ++i)
        m_digitBoxes[i] =
            pictureBox(window, kDigitNames[i], kDigitLefts[i], kDigitTop, kDigitWidths[i], kDigitHeight);
    Picture8 = pictureBox(window, "Picture8", 1770, 3350, 75, 150);
    Picture9 = pictureBox(window, "Picture9", 2635, 3350, 75, 150);
    Picture8->setPicture(m_separator);
    Picture9->setPicture(m_separator);
    // For the window's hiding and its change of native window; its exposes come to the native window.
    window->installEventFilter(this);
}

DigitRow::~DigitRow()
{
    stopServerDrawing();
    m_window->removeEventFilter(this);
}

void DigitRow::loadPictures(int scale)
{
    for (int digit = 0; digit < 10; ++digit)
        Image3[digit] = QPixmap::fromImage(Artwork::picture(QStringLiteral("digit%1").arg(digit), scale));
    m_separator = QPixmap::fromImage(Artwork::picture(QStringLiteral("separator"), scale));
}

void DigitRow::show(const QString& text)
{
    m_shown = text;
    for (size_t i = 0; i < m_digitBoxes.size(); ++i)
        m_digitBoxes[i]->setPicture(Image3[text.at(kDigitChars[i]).digitValue()]);
    // The boxes may now show a time older or newer than the thread's last drawing; its next second
    // draws every box.
    if (m_ticker)
        m_ticker->redrawAll();
}

void DigitRow::drawThroughServer()
{
    m_throughServer = true;
    startServerDrawing();
}

bool DigitRow::needsOwnTick() const
{
    return !m_ticker || m_window->isHidden();
}

void DigitRow::followScreenDensity()
{
    const qreal ratio = m_window->devicePixelRatioF();
    if (ratio == m_ratio)
        return;
    m_ratio = ratio;
    // The server holds copies made for the old density, in the old device pixels: they go first.
    stopServerDrawing();
    loadPictures(DevicePixels::artworkScale(ratio));
    Picture8->setPicture(m_separator);
    Picture9->setPicture(m_separator);
    if (!m_shown.isEmpty())
        show(m_shown);
    if (!m_throughServer)
        return;
    startServerDrawing();
    emit tickWanted();
}

void DigitRow::startServerDrawing()
{
    // Where the display server can hold the ten digits, a new digit is one copy inside the server
    // instead of a repaint sent from here.
    m_copier = PictureCopier::forWindow(m_window, {Image3.begin(), Image3.end()});
    for (PictureBox* box : m_digitBoxes)
        box->drawThrough(m_copier.get());
    if (!m_copier)
        return;
    m_handle = m_window->windowHandle();
    m_handle->installEventFilter(this);
    // Cheaper still: a thread of its own draws each second, and the event loop sleeps all minute.
    std::array<QRect, 6> places;
    for (size_t i = 0; i < places.size(); ++i)
        places[i] = m_digitBoxes[i]->placeInDevicePixels();
    m_ticker = DigitTicker::start(
        m_window, Image3, places, m_time.forAnotherThread(),
        [this] { QMetaObject::invokeMethod(this, &DigitRow::newMinute, Qt::QueuedConnection); },
        m_tickerResources);
}

void DigitRow::stopServerDrawing()
{
    m_ticker.reset();
    for (PictureBox* box : m_digitBoxes)
        box->drawThrough(nullptr);
    m_copier.reset();
    if (m_handle)
        m_handle->removeEventFilter(this);
    m_handle = nullptr;
}

bool DigitRow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_handle && type == QEvent::Expose) {
        exposed();
    } else if (watched == m_window && type == QEvent::Hide) {
        if (m_ticker)
            emit tickWanted();
    } else if (watched == m_window && type == QEvent::WinIdChange && m_throughServer) {
        // The copies went to the native window that has gone (or is going): the window's tick shows the
        // seconds until they go to its new one, once it is made.
        stopServerDrawing();
        emit tickWanted();
        if (m_window->internalWinId() != 0) {
            QTimer::singleShot(0, this, [this] {
                if (m_throughServer && !m_copier && m_window->internalWinId() != 0)
                    startServerDrawing();
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

void DigitRow::exposed()
{
    // The boxes hold the digits of the window's last tick; the thread drew seconds since.
    if (m_ticker)
        show(m_time.now().toString(QStringLiteral("hh:mm:ss")));
    // Before the toolkit puts back its own image of the window, which is older where digits were copied.
    for (PictureBox* box : m_digitBoxes)
        box->repaintIfCopied();
}
