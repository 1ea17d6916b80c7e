// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>

#include <array>
#include <memory>

class DigitTicker;
class PictureBox;
class PictureCopier;
class QWidget;
class QWindow;
class TickerResources;
class TimeSource;

// The time on the clock face: six digit boxes for "hh:mm:ss", the two separators between them, and
// the pictures they show, drawn for the density of the window's screen.
//
// The window's own tick shows each second through show(). Where the display server allows it, the row
// can do better once asked to draw through the server: a new digit is then one copy inside the server,
// and a thread of its own draws every second while the window's event loop sleeps all minute. Whether
// the window still has to tick each second is the row's to say (needsOwnTick()).
class DigitRow : public QObject
{
    Q_OBJECT
public:
    // Makes the boxes as children of `window`, above what it already holds. time: the clock of the
    // window, which the ticker thread follows with a reader of its own. resources: what the ticker thread
    // takes from the system.
    DigitRow(QWidget* window, const TimeSource& time, TickerResources& resources);
    ~DigitRow() override;

    // text: the time as "hh:mm:ss". Each box shows the picture of its digit; the separators never change.
    void show(const QString& text);

    // From now on new digits go through the display server where it can hold them, and a ticker thread
    // draws the seconds where it can run. Kept up when the window gets another native window or density.
    void drawThroughServer();

    // Whether the window must tick every second itself: no thread draws the seconds, or the window is
    // hidden (its tick then also looks for the notification area each second).
    bool needsOwnTick() const;

    // Pictures drawn for the density of the window's screen, when that changed.
    void followScreenDensity();

signals:
    // A minute began in the ticker thread's drawing; delivered on the window's thread.
    void newMinute();
    // The window should tick now: the seconds changed hands, or the window was hidden. From then on its
    // tick runs for as long as needsOwnTick() says.
    void tickWanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    const TimeSource& m_time;
    TickerResources& m_tickerResources;
    // The pictures of the digits 0 to 9, and of the separator.
    std::array<QPixmap, 10> Image3;
    QPixmap m_separator;
    // The device pixel ratio the pictures were drawn for.
    qreal m_ratio = 1;

    // Left to right.
    std::array<PictureBox*, 6> m_digitBoxes{};
    PictureBox* Picture8 = nullptr;
    PictureBox* Picture9 = nullptr;
    QString m_shown;

    bool m_throughServer = false;
    std::unique_ptr<PictureCopier> m_copier;
    std::unique_ptr<DigitTicker> m_ticker;
    // The native window whose exposes are watched.
    QPointer<QWindow> m_handle;

    void loadPictures(int scale);
    void startServerDrawing();
    void stopServerDrawing();
    void exposed();
};
