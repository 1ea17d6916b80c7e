// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/SettledPopup.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

// One icon in the desktop's notification area on behalf of a window. What the notification area reports
// about the icon comes back as OnIcon. The icon Add makes stays what Modify and Delete act on, whatever
// hwnd says by then.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    // The window the icon stands for; Add makes the icon for it.
    QWidget* hwnd() const { return m_hwnd; }
    void setHwnd(QWidget* NewValue) { m_hwnd = NewValue; }
    QIcon Icon() const { return m_icon; }
    void setIcon(const QIcon& NewValue) { m_icon = NewValue; }
    QString ToolTipText() const { return m_toolTipText; }
    void setToolTipText(const QString& NewValue) { m_toolTipText = NewValue; }

    // Puts Icon into the notification area with the first 63 characters of ToolTipText as its tip,
    // for the window hwnd and owned by it. A second Add takes the place of the first icon; without a
    // window nothing is shown.
    void Add();
    // Gives the added icon the present Icon and tip.
    void Modify();
    // Takes the added icon out of the notification area.
    void Delete();
    // A press at X, Y twips on the owner's own surface: raises OnIcon when it is a report about the icon.
    void CallEvent(float X, float Y);
    // The menu for notification areas that open an icon's menu themselves instead of telling the owner
    // (StatusNotifierItem hosts: Xfce, KDE Plasma, GNOME's AppIndicator extension). Add hands them its
    // items, the same actions, so they act and grey out as in PopMenu. Over XEmbed it is not used: there
    // the owner opens its menu from OnIcon.
    void setHostMenu(QMenu* NewValue);
    // Brings Window to the front when it is shown and opens PopMenu at the pointer with DefMenu as its
    // default item. Returns at once: the menu's items act when chosen. Qt's menus on Linux take an item
    // with either button, as the tray menu wants. Right after the application's focused window has gone
    // (a "Hide" just chosen), the menu opens once that loss of focus has been told, which would close it.
    void CallPopupMenu(QWidget* Window, QMenu* PopMenu, QAction* DefMenu);

signals:
    // MouseButton: the mouse message of the report less 512 (IconEvent::MouseButton).
    void OnIcon(qint16 MouseButton);

private:
    QPointer<QWidget> m_hwnd;
    QIcon m_icon;
    QString m_toolTipText;
    QPointer<QSystemTrayIcon> m_added;
    QPointer<QMenu> m_hostMenu;
    std::unique_ptr<QMenu> m_exportedMenu;
    SettledPopup m_popup;

    void reportActivation(int reason);
};
