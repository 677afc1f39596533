#pragma once

#include <functional>

#include <QString>

#include <QCoro/QCoroTask>

class QWidget;

// The tools the main window opens. Each tool's folder registers a factory at start-up (see main.cpp);
// until it does, the tool's button and menu items stay disabled.
enum class Tool { FTP, MultipleUpload, TFTPClient, TFTPServer, Telnet, Ping, Traceroute, Finger, Whois, DNS };

namespace ToolRegistry {

// Makes a new tool window owned by `owner`, not yet shown; or shows a modal dialog itself and returns nullptr.
using Factory = std::function<QWidget *(QWidget *owner)>;
// Brings up an FTP window's quick-connect dialog for one command-line argument; the task ends when
// that dialog and its connection attempt are over.
using QuickConnect = std::function<QCoro::Task<>(QWidget *ftpWindow, QString argument)>;

void registerTool(Tool tool, Factory factory);
bool isRegistered(Tool tool);
QWidget *create(Tool tool, QWidget *owner);

void registerQuickConnect(QuickConnect quickConnect);
QCoro::Task<> quickConnect(QWidget *ftpWindow, QString argument);

} // namespace ToolRegistry
