// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFrame>

// The panel that slides down over the face from above the window's top edge, and back up, in steps of
// fixed size; each step is one tick of the window's slide timers.
//
// It paints its own background instead of letting Qt fill it: a child Qt counts as opaque is moved by
// copying its old pixels in the window's backing store and painting only the newly uncovered band, and
// for a panel coming in from above the window's top edge that band was painted from the wrong place,
// leaving stripes and hiding the panel's texts. A panel that is not opaque is repainted whole at every
// step.
class SlidingPanel : public QFrame
{
    Q_OBJECT
public:
    // The panel's top at rest, out of sight above the window, in twips.
    static constexpr double kRestTop = -1080;

    SlidingPanel(QColor background, QWidget* parent);

    // One step down; true once the panel has reached its stop over the face.
    bool stepDown();
    // One step up; true once the panel is back at rest.
    bool stepUp();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background;
    // The top edge in twips, as the slide moves it; kept apart from the pixels, which round each step.
    double m_top = kRestTop;

    void moveTop(double top);
};
