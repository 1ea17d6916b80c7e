// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/AccessibleRole.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFocusFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QVariant>
#include <QWidget>

namespace {

const char* const kRoleProperty = "quorvinetAccessibleRole";
const char* const kDecorationProperty = "quorvinetDecoration";

// The children a reader is offered: those Qt offers, less what is drawn only for the eye.
QList<QWidget*> offeredChildren(const QWidget* parent)
{
    QList<QWidget*> offered;
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow() || qobject_cast<QMenu*>(child) || qobject_cast<QFocusFrame*>(child) ||
            child->property(kDecorationProperty).toBool())
            continue;
        offered.append(child);
    }
    return offered;
}

class RoleAccessible : public QAccessibleWidget
{
public:
    RoleAccessible(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {}

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (role() == QAccessible::Button && widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    int childCount() const override { return int(offeredChildren(widget()).size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> children = offeredChildren(widget());
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        return int(offeredChildren(widget()).indexOf(qobject_cast<QWidget*>(child->object())));
    }

    void doAction(const QString& actionName) override
    {
        if (actionName != pressAction() || role() != QAccessible::Button) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        // As the keyboard presses it, so that there is one way in for both.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(widget(), &press);
        QCoreApplication::sendEvent(widget(), &release);
    }
};

QAccessibleInterface* roleFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    const QVariant role = widget->property(kRoleProperty);
    if (!role.isValid())
        return nullptr;
    return new RoleAccessible(widget, static_cast<QAccessible::Role>(role.toInt()));
}

} // namespace

namespace AccessibleRole {

void set(QWidget* widget, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(kRoleProperty, int(role));
    // Qt may have made the widget's interface already (setting a label's text asks for it); that one
    // is dropped, so that the next question makes the one of this role.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
    if (made && int(made->role()) != int(role))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void setDecoration(QWidget* widget)
{
    widget->setProperty(kDecorationProperty, true);
    // Whatever it is, it has no name a reader could say.
    widget->setAccessibleName(QString());
}

QWidget* carrierWindow(QWidget* owner)
{
    auto* window = new QWidget(owner, Qt::Window);
    window->setObjectName(QStringLiteral("carriers"));
    window->setAttribute(Qt::WA_DontShowOnScreen);
    return window;
}

} // namespace AccessibleRole
