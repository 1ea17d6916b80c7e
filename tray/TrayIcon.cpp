// SPDX-License-Identifier: GPL-3.0-or-later
#include "tray/TrayIcon.h"

#include "alarms/Twips.h"
#include "tray/IconEvent.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include <optional>

namespace {

// The mouse message each activation stands for. Over the XEmbed tray Qt reports a button as it goes
// down, and a StatusNotifierItem host only says which gesture it saw: a Linux tray cannot tell a press
// from a release. Each report therefore counts as the button's release, the one the owner acts on.
std::optional<int> mouseMessageOf(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Context:
        return IconEvent::kMessageBase + IconEvent::RightUp;
    case QSystemTrayIcon::Trigger:
        return IconEvent::kMessageBase + IconEvent::LeftUp;
    case QSystemTrayIcon::DoubleClick:
        return IconEvent::kMessageBase + IconEvent::LeftDoubleClick;
    case QSystemTrayIcon::MiddleClick:
        return IconEvent::kMessageBase + IconEvent::MiddleUp;
    case QSystemTrayIcon::Unknown:
        break;
    }
    return std::nullopt;
}

// Qt gives the icon to a StatusNotifierItem host over D-Bus when the session has a watcher with a host
// registered, and to an XEmbed tray otherwise, deciding once per process. The same question, asked once,
// and never waiting on the bus or a stuck watcher for long: no introspection, and a timeout of its own.
bool statusNotifierHostPresent()
{
    static const bool present = [] {
        constexpr int kAnswerTimeoutMs = 2000;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return false;
        const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
        QDBusMessage ask = QDBusMessage::createMethodCall(watcher, QStringLiteral("/StatusNotifierWatcher"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        ask.setArguments({watcher, QStringLiteral("IsStatusNotifierHostRegistered")});
        // Only a watcher that runs counts; none is started for the question.
        ask.setAutoStartService(false);
        const QDBusMessage reply = bus.call(ask, QDBus::Block, kAnswerTimeoutMs);
        return reply.type() == QDBusMessage::ReplyMessage &&
               reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
    }();
    return present;
}

} // namespace

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent)
{}

// An icon left behind would answer nobody.
TrayIcon::~TrayIcon()
{
    Delete();
}

void TrayIcon::setHostMenu(QMenu* NewValue)
{
    m_hostMenu = NewValue;
}

void TrayIcon::Add()
{
    Delete();
    if (!m_hwnd)
        return;
    m_added = new QSystemTrayIcon(m_hwnd);
    m_added->setObjectName(QStringLiteral("TrayIcon"));
    connect(m_added, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { reportActivation(reason); });
    Modify();
    // A StatusNotifierItem host opens the icon's menu itself and only from what the icon exports; the
    // menu goes to it as a copy holding the same actions, so the owner's own menu stays a plain popup.
    if (m_hostMenu && statusNotifierHostPresent()) {
        m_exportedMenu = std::make_unique<QMenu>();
        m_exportedMenu->addActions(m_hostMenu->actions());
        m_added->setContextMenu(m_exportedMenu.get());
    }
    // With no notification area yet, Qt keeps watching and shows the icon once one appears.
    m_added->show();
}

void TrayIcon::Modify()
{
    if (!m_added)
        return;
    m_added->setIcon(m_icon);
    m_added->setToolTip(IconEvent::cutTip(m_toolTipText));
}

void TrayIcon::Delete()
{
    delete m_added.data();
    m_exportedMenu.reset();
}

void TrayIcon::CallEvent(float X, float Y)
{
    if (const std::optional<qint16> button = IconEvent::decode(X, Y, Twips::kPerPixelX))
        emit OnIcon(*button);
}

void TrayIcon::reportActivation(int reason)
{
    // A report reaches the owner as a press at the message's position on its surface; the one way
    // from there to OnIcon is CallEvent.
    if (const std::optional<int> message =
            mouseMessageOf(static_cast<QSystemTrayIcon::ActivationReason>(reason)))
        CallEvent(IconEvent::positionOf(*message, Twips::kPerPixelX), 0.0f);
}

void TrayIcon::CallPopupMenu(QWidget* Window, QMenu* PopMenu, QAction* DefMenu)
{
    // Qt's menu grabs the pointer and closes on a click elsewhere by itself, so nothing has to be sent
    // to the window once it has closed. It is not run in a nested loop: an item such as "Exit" deletes
    // the icon, whose own press handler would still be running below that loop.
    if (Window && Window->isVisible()) {
        Window->raise();
        Window->activateWindow();
    }
    if (DefMenu)
        PopMenu->setDefaultAction(DefMenu);
    m_popup.popup(PopMenu, QCursor::pos());
}
