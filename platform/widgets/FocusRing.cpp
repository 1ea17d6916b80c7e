// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/FocusRing.h"

#include "platform/widgets/AccessibleRole.h"

#include <QEvent>
#include <QPainter>

// FocusRing draws a two-colour frame around one control as a mouse-transparent sibling widget that
// the control's parent owns. An event filter on the control calls follow() whenever the control
// gains or loses the focus, moves, resizes, shows, hides or is enabled or disabled. follow()
// places the ring over the control and raises it, then raises `keepAbove` over the ring.
const QColor FocusRing::kOuter(0, 0, 0);
const QColor FocusRing::kInner(255, 255, 0);

FocusRing* FocusRing::attach(QWidget* control, QWidget* keepAbove)
{
    return new FocusRing(control, keepAbove);
}

FocusRing::FocusRing(QWidget* control, QWidget* keepAbove)
    : QWidget(control->parentWidget())
    , m_control(control)
    , m_keepAbove(keepAbove)
{
    setObjectName(control->objectName() + QStringLiteral("FocusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Drawn for the eye only: a reader hears the focus from the control itself.
    AccessibleRole::setDecoration(this);
    hide();
    // The filter only watches and passes every event on, so the control still handles its own
    // events.
    control->installEventFilter(this);
}

void FocusRing::follow()
{
    if (!m_control || !parentWidget())
        return;
    const bool marked = m_control->hasFocus() && m_control->isVisible();
    if (!marked) {
        hide();
        return;
    }
    // Around the control where there is room, inside the parent's edge where there is not.
    const int reach = 2 * kBand;
    QRect around = m_control->geometry().adjusted(-reach, -reach, reach, reach);
    around = around.intersected(parentWidget()->rect());
    setGeometry(around);
    raise();
    // The panel is raised only when it is a sibling of the ring.
    if (m_keepAbove && m_keepAbove->parentWidget() == parentWidget())
        m_keepAbove->raise();
    show();
    update();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_control) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::EnabledChange:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect outer = rect();
    // Each pass draws one-pixel outlines. The -1 keeps the outline inside the widget. Black sits
    // at insets 0–1 and yellow at 2–3, so the yellow meets the control's edge.
    for (int i = 0; i < kBand; ++i) {
        painter.setPen(kOuter);
        painter.drawRect(outer.adjusted(i, i, -i - 1, -i - 1));
        painter.setPen(kInner);
        painter.drawRect(outer.adjusted(kBand + i, kBand + i, -kBand - i - 1, -kBand - i - 1));
    }
}
