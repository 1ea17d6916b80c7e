// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/PictureBox.h"

#include "platform/screen/DevicePixels.h"
#include "platform/x11/PictureCopier.h"

#include <QMouseEvent>
#include <QPainter>

PictureBox::PictureBox(QColor background, QWidget* parent)
    : QWidget(parent)
    , m_background(background)
{
    // paintEvent fills the whole box itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setPicture(const QPixmap& picture)
{
    // Only a digit that changed costs anything: usually one box a second.
    if (picture.cacheKey() == m_picture.cacheKey())
        return;
    m_picture = picture;
    // A copy done by the server puts the new picture on screen while the window's own image keeps
    // the old one, which the flag records.
    if (m_copier && isVisible() && m_copier->draw(picture, placeInDevicePixels())) {
        m_paintedPictureOld = true;
        return;
    }
    update();
}

QRect PictureBox::placeInDevicePixels() const
{
    // The box's offset in its top-level window, scaled by the whole-number ratio.
    return DevicePixels::fromLogical(QRect(mapTo(window(), QPoint()), size()),
                                     DevicePixels::wholeRatio(devicePixelRatioF()));
}

void PictureBox::drawThrough(PictureCopier* copier)
{
    m_copier = copier;
    // A picture already copied is painted again, so changing the copier, or going back to
    // painting, leaves no stale image behind.
    if (m_paintedPictureOld)
        update();
}

void PictureBox::repaintIfCopied()
{
    if (m_paintedPictureOld)
        update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    painter.drawPixmap(0, 0, m_picture);
    // A full paint brings the window's image up to date.
    m_paintedPictureOld = false;
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
