// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// A label of the clock's face that acts as a button: the hot spot that lowers the panel, and the
// panel's "Rec in Reg" and "Hide it!". It acts on a left click that is released over it, and on Space
// or Enter once the keyboard has reached it (which is also how a screen reader presses it).
class FaceLabel : public QLabel
{
    Q_OBJECT
public:
    // hoverable: the pointer moving over the label is reported, and the label keeps the move from the
    // panel beneath it, which would colour it back. Otherwise the label keeps only the button's press
    // and release from the window.
    explicit FaceLabel(QWidget* parent, bool hoverable = false);
    FaceLabel(const QString& text, QWidget* parent, bool hoverable = false);

signals:
    void clicked();
    void hovered();

protected:
    bool event(QEvent* event) override;

private:
    bool m_hoverable;
};
