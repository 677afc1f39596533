#pragma once

#include <functional>

#include <QString>

#include "RecentHosts.h"

class QAction;
class QMenu;
class QObject;
class QWidget;

// The "Last Hosts Visited" submenu (component lhv) of a tool window's menu. create() makes it once;
// rebuild() refills it from the file each time the parent menu opens. Each item carries its host in
// the action's data, so a host containing "&" shows literally and reaches the click handler unchanged.
namespace RecentHostsMenu {

using Handler = std::function<void(const QString &host)>; // the window's FesConnectar

QMenu *create(RecentHosts::Tool tool, QWidget *parent); // objectName "lhv", the tool's caption and hint

// Replaces the items with one per host, in order; the submenu is enabled like the window's site
// manager button (enabled) and disabled when there is no host. The handler runs from the event
// loop, after the menu has closed.
void rebuild(QMenu *lhv, const QStringList &hosts, bool enabled, QObject *context, Handler fesConnectar);

// rebuild() from the tool's list in corvane.ini.
void rebuild(QMenu *lhv, RecentHosts::Tool tool, bool enabled, QObject *context, Handler fesConnectar);

QString hostOf(const QAction *item); // the host an item stands for

} // namespace RecentHostsMenu
