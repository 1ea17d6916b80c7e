// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/FaceLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>

FaceLabel::FaceLabel(QWidget* parent, bool hoverable)
    : FaceLabel(QString(), parent, hoverable)
{}

FaceLabel::FaceLabel(const QString& text, QWidget* parent, bool hoverable)
    : QLabel(text, parent)
    , m_hoverable(hoverable)
{
    setMouseTracking(hoverable);
}

// Taken here rather than in the mouse and key handlers, which Qt does not call while the label is
// disabled: the hot spot, disabled under the lowered panel, still keeps its clicks from the window.
bool FaceLabel::event(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter)
            return QLabel::event(event);
        if (isEnabled())
            emit clicked();
        return true;
    }
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    const bool release = type == QEvent::MouseButtonRelease;
    const bool move = type == QEvent::MouseMove;
    if (!press && !release && !move)
        return QLabel::event(event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (move && m_hoverable)
        emit hovered();
    if (release && mouse->button() == Qt::LeftButton && rect().contains(mouse->position().toPoint()) &&
        isEnabled())
        emit clicked();
    if (m_hoverable || press || release) {
        event->accept();
        return true;
    }
    return QLabel::event(event);
}
