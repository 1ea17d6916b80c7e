// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QWidget>

class PictureCopier;

// A box that shows one picture at its top-left corner, at the picture's own size, over a solid
// background. Like every picture box of the face it takes the mouse presses that land on it, so a
// press on the digits neither drags the window nor opens a menu.
class PictureBox : public QWidget
{
    Q_OBJECT
public:
    explicit PictureBox(QColor background, QWidget* parent);

    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return m_picture; }

    // From now on a new picture that the copier holds is copied straight onto the screen instead of
    // being painted; the box paints it when the window is next exposed (repaintIfCopied()). Null goes
    // back to painting.
    void drawThrough(PictureCopier* copier);
    // The window is exposed: the toolkit is about to put back its own image of it, in which this box
    // still shows an older picture where a newer one was copied since. Then the box paints afresh.
    void repaintIfCopied();
    // Where the box lies in its window, in the window's device pixels.
    QRect placeInDevicePixels() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor m_background;
    QPixmap m_picture;
    PictureCopier* m_copier = nullptr;
    // The window's image, which the toolkit puts back on an expose, still shows an older picture.
    bool m_paintedPictureOld = false;
};
