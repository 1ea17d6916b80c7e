// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Helpers for window tests. A missing control or a disabled one fails the running test only, with
// the place of the call, and ends it through the macros below.
namespace WidgetTest {

template <typename T> T* child(const QObject* parent, const QString& name, const char* file, int line)
{
    T* found = parent->findChild<T*>(name);
    if (!found) {
        QTest::qFail(
            qPrintable(QStringLiteral("no %1 named \"%2\"").arg(T::staticMetaObject.className(), name)), file,
            line);
    }
    return found;
}

inline bool failUnusable(const QObject* target, bool enabled, const char* what, const char* file, int line)
{
    if (!target) {
        QTest::qFail(qPrintable(QStringLiteral("%1 does not exist").arg(QLatin1String(what))), file, line);
        return true;
    }
    if (!enabled) {
        QTest::qFail(
            qPrintable(
                QStringLiteral("%1 (\"%2\") is disabled").arg(QLatin1String(what), target->objectName())),
            file, line);
        return true;
    }
    return false;
}

// Clicks a button or triggers an action, after checking that it exists and is enabled.
inline bool trigger(QAbstractButton* button, const char* what, const char* file, int line)
{
    if (failUnusable(button, button && button->isEnabled(), what, file, line))
        return false;
    button->click();
    return true;
}

inline bool trigger(QAction* action, const char* what, const char* file, int line)
{
    if (failUnusable(action, action && action->isEnabled(), what, file, line))
        return false;
    action->trigger();
    return true;
}

// Runs `act` on the next modal window of type T as soon as it is open, from inside its own event
// loop, the way a user would answer it. Fails the test when none opens within a few seconds. A check
// that fails inside `act` returns from `act` alone: the window, still open, is then hidden, which ends
// its loop, so that the test goes on to report the failure instead of waiting for ever.
template <typename T> void whenModal(std::function<void(T*)> act, const char* file, int line)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(1000);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act, file, line] {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            QPointer<T> open(window);
            act(window);
            if (QTest::currentTestFailed() && open && open->isVisible())
                open->hide();
        } else if (--*tries == 0) {
            timer->stop();
            timer->deleteLater();
            QTest::qFail(qPrintable(QStringLiteral("no %1 opened").arg(T::staticMetaObject.className())),
                         file, line);
        }
    });
    timer->start(5);
}

} // namespace WidgetTest

// Declares `var` as the child of `parent` named `name`; ends the test when there is none.
#define FIND_CHILD(var, Type, parent, name)                                                                  \
    Type* var = WidgetTest::child<Type>(parent, QString::fromUtf8(name), __FILE__, __LINE__);                \
    if (!var)                                                                                                \
    return

// Clicks or triggers `target`; ends the test when it is missing or disabled.
#define TRIGGER(target)                                                                                      \
    do {                                                                                                     \
        if (!WidgetTest::trigger(target, #target, __FILE__, __LINE__))                                       \
            return;                                                                                          \
    } while (false)

#define WHEN_MODAL(Type, ...) WidgetTest::whenModal<Type>(__VA_ARGS__, __FILE__, __LINE__)
