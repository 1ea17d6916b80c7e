// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSet>

class QWidget;

// Keeps the keys of someone typing elsewhere from answering a box that has just come up: a key pressed
// within the first moments after the window was activated (a box that comes at an event's minute takes
// the focus in the middle of a word) reaches none of its controls, nor does that key's auto-repeat.
// Keys pressed later act as usual.
class EarlyKeyGuard : public QObject
{
    Q_OBJECT
public:
    explicit EarlyKeyGuard(QWidget* window, int guardMs = kGuardMs);
    ~EarlyKeyGuard() override;

    static constexpr int kGuardMs = 300;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    int m_guardMs;
    QElapsedTimer m_sinceActive;
    // Keys whose press was held back: their repeats and release are held back too.
    QSet<int> m_heldBack;

    bool inWindow(QObject* watched) const;
};
