// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFrame>

// The panel that slides down over the face. It paints its own background instead of letting Qt fill
// it: a child Qt counts as opaque is moved by copying its old pixels in the window's backing store and
// painting only the newly uncovered band, and for a panel coming in from above the window's top edge
// that band was painted from the wrong place, leaving stripes and hiding the panel's texts. A panel that
// is not opaque is repainted whole at every step.
class SlidingPanel : public QFrame
{
    Q_OBJECT
public:
    SlidingPanel(QColor background, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background;
};
