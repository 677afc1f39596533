#pragma once

#include <QList>

#include "FtpCommand.h"

// What the FTP window shows of its commands: for each command its action (the menu item of the
// window's own menus, which carries the shortcut), the speed button that offers it, and the order of
// the drop-down menus and of the two pop-up menus. Data only; the form builds its widgets from it.
namespace FtpCommandTable {

struct Command {
    FtpCommand command;
    const char *actionName; // objectName of the QAction
    const char *caption;
    const char *shortcut;   // portable key text, "" for none
    const char *hint;       // the speed button's hint (also the status text), "" for none
    const char *buttonName; // the speed button, nullptr for none
    bool checkable;
};

const Command &command(FtpCommand command);
const QList<Command> &commands();

// One entry of a menu: a command, a separator, or one of the items the form supplies itself.
struct MenuEntry {
    enum class Kind { Command, Separator, LastHosts, CustomCommands, Close, Contents, About, WebPage };
    Kind kind;
    FtpCommand command = FtpCommand::Abort; // for Kind::Command
};

// The six drop-down menus of the window's menu bar, in order.
struct Menu {
    const char *buttonName; // e.g. "FTPTB"
    const char *menuName;   // e.g. "FTPMenu"
    const char *caption;    // e.g. "FTP &Session"
    QList<MenuEntry> entries;
};
const QList<Menu> &menus();

// An item of a pop-up menu (ListPopupmenu, InfoPopUp). Pop-up items are views of a command: they
// run its action and copy its state when the menu opens, but hold no shortcut of their own, so a key
// never has two owners in one window. The key is shown beside the caption. An item named like its
// command's action (Logout1, Clear1, SaveLogtofile1: commands offered nowhere else) is that action.
struct PopupItem {
    const char *objectName; // nullptr: an unnamed separator
    const char *caption;    // nullptr: a separator (named when objectName is set)
    const char *keyText;
    FtpCommand command;
    const char *hint;
};
const QList<PopupItem> &listPopup();
const QList<PopupItem> &infoPopup();

} // namespace FtpCommandTable
