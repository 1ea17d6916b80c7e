// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

// The program's own mark around a control that holds the keyboard focus. Controls drawn on a picture
// (a label over a button of the face, a label on the panel) show no focus of the style's own, and a
// style's faint ring gets lost on the artwork: this one is drawn by the program in two colours, black
// and yellow, so that it shows on any picture, dark or light.
//
// It is a sibling of the control, laid over it, that takes no mouse and is shown only while the control
// has the focus.
class FocusRing : public QWidget
{
    Q_OBJECT
public:
    // Marks `control` while it has the focus; the mark stays below `keepAbove` (a panel that slides over
    // the control) when one is given.
    static FocusRing* attach(QWidget* control, QWidget* keepAbove = nullptr);

    // The width of the mark's two bands, in layout pixels: the outer black one and the inner yellow one.
    static constexpr int kBand = 2;
    static const QColor kOuter;
    static const QColor kInner;

    QWidget* control() const { return m_control; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    FocusRing(QWidget* control, QWidget* keepAbove);
    void follow();

    QPointer<QWidget> m_control;
    QPointer<QWidget> m_keepAbove;
};
