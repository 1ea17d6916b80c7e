// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QString>

// Gives a child widget its name and its place in its parent, as a form lays out its controls: the name
// is what tests, a screen reader's tree and the handlers find it by. Returns the widget, so that a form
// can create, name and place a control in one statement.
template <typename T> T* place(T* widget, const char* name, const QRect& geometry)
{
    widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(geometry);
    return widget;
}
