#pragma once

#include <QPixmap>
#include <QWidget>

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

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor m_background;
    QPixmap m_picture;
};
