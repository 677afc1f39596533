/*
 * Serves the FTP window's commands, drop-down menus and pop-up menus as constant lists, each built
 * on the first call and returned by reference. The command rows are the base: menu and pop-up rows
 * name a command by its enumerator, and command() turns that enumerator into a position in the
 * list. FtpUi makes one action per command row first, then walks the other lists and looks those
 * actions up.
 */
#include "FtpCommandTable.h"

#include <array>

namespace FtpCommandTable {

namespace {

using C = FtpCommand;

// The row position is the key: command() indexes this list by the enumerator's value, so a new
// command needs its row at the matching place, or lookups from there on return a neighbour's row.
// shortcut and hint must be "" when there is none, not nullptr, because FtpUi::createActions reads
// their first character. buttonName may be nullptr, but only for a command that is not passed to
// FtpUi::speedButton.
const QList<Command> &table()
{
    // In captions "&" marks the mnemonic letter and "&&" stands for a plain ampersand, so "Colors
    // && &Options" reads "Colors & Options" with O as its key.
    static const QList<Command> rows = {
        {C::SiteManager, "SiteManager1", "Site &Manager", "Ctrl+M", "Connect to a new FTP Server (Site Manager)",
         "ConnectarAServidorSB", false},
        {C::QuickConnection, "QuickConnection1", "&Quick Connection", "Ctrl+Q", "Quick Connection", "QuickSB", false},
        {C::BreakConnection, "BreakConnection1", "Break Connection (&Quit)", "F10", "Logout (QUIT)", "QuitSB", false},
        {C::Abort, "Abort2", "&Abort", "F9", "Abort", "AbortSB", false},
        {C::SystemProperties, "SiteProperties1", "S&ystem Properties", "Ctrl+Y", "System Properties", "PropietatsSB",
         false},
        {C::AsciiMode, "asciimode1", "AS&CII mode", "", "Set TYPE to ASCII", "ASCIISB", true},
        {C::BinaryMode, "Binarymode1", "&Binary mode", "", "Set TYPE to Binary", "BinarySB", true},
        {C::AutoMode, "Automode1", "A&uto mode", "", "Set TYPE to Auto", "AutoTYPESB", true},
        {C::UploadToMultipleHosts, "UploadtoMultipleHosts1", "Up&load to Multiple Hosts", "Ctrl+Alt+U",
         "Upload the selected files to multiple Hosts", "mupsb", false},
        {C::MoveUp, "MoveUp2", "Move &Up", "Ctrl+U", "Click here to move up one level", "UpSB", false},
        {C::NewFolder, "NewFolder2", "&New Folder", "Ctrl+N", "New Folder", "NovaCarpetaSB", false},
        {C::Execute, "Execute1", "&Execute", "Ctrl+E", "", nullptr, false},
        {C::FileProperties, "FileProperties2", "File &Properties", "Ctrl+F", "", nullptr, false},
        {C::Search, "Search2", "&Search", "Ctrl+S", "Search a file/folder", "SearchSB", false},
        {C::Copy, "Copy2", "&Copy", "Ctrl+C", "Select the selected files/folders for copying", "CopySB", false},
        {C::Cut, "Cut2", "Cu&t", "Ctrl+X", "Select the selected files/folders for cutting", "CutSB", false},
        {C::Paste, "Paste2", "&Paste", "Ctrl+V", "Paste the copied files/folders", "PAsteSB", false},
        {C::Delete, "Delete1", "&Delete", "Ctrl+Del", "Delete the selected files/folders", "DeleteSB", false},
        {C::Rename, "Rename1", "&Rename", "", "Rename the selected file/folder", "RenameSB", false},
        {C::SelectAll, "SelectAll2", "Select &All", "Ctrl+A", "Select All the files of the current folder",
         "SelectAllSB", false},
        {C::InvertSelection, "InverseSelection1", "&Invert Selection", "", "Invert the Selection",
         "InvertSelectionSB", false},
        {C::Refresh, "Refresh2", "&Refresh", "F5", "Refresh the info of the current folder", "RefreshSB", false},
        {C::Grid, "Grid1", "&Grid", "Ctrl+G", "Show/Hide the List Grid", "ShowGridSB", true},
        {C::InformationBox, "InformationBox1", "&Information Box", "Ctrl+I", "", nullptr, true},
        {C::ListView, "Listview1", "&List View", "", "View as a List ", "viewListSB", true},
        {C::ReportView, "ReportView1", "Report &View", "", "View List as a Report", "viewReportSB", true},
        {C::SmallIcons, "SmallIcons1", "&Small Icons", "", "View List with Small Icons", "viewSmallSB", true},
        {C::LargeIcons, "LargeIcons1", "L&arge Icons", "", "View List with Large Icons", "viewIconSB", true},
        {C::Options, "Colors1", "Colors && &Options", "Ctrl+O", "", nullptr, false},
        {C::NewCustomCommand, "NewCommands1", "&New Custom Command", "Ctrl+Alt+N", "", nullptr, false},
        {C::QuickCommand, "Quickcommand1", "&Quick Command", "", "", nullptr, false},
        // Only in the tree's pop-up menu, so its key is only shown there.
        {C::Logout, "Logout1", "Logout from this FTP Server", "Ctrl+Esc", "", nullptr, false},
        // Only in the log box: Ctrl+Del clears the log there and deletes in the tree and the list.
        {C::Clear, "Clear1", "&Clear", "Ctrl+Del", "", nullptr, false},
        {C::SaveLog, "SaveLogtofile1", "&Save Log to file", "", "", nullptr, false},
    };
    return rows;
}

MenuEntry cmd(C command)
{
    return {MenuEntry::Kind::Command, command};
}

// Entry for a separator or an item the form supplies. C::Abort only fills the command field:
// FtpUi::createMenus reads that field for Kind::Command alone, so no such entry runs Abort.
MenuEntry entry(MenuEntry::Kind kind)
{
    return {kind, C::Abort};
}

} // namespace

const QList<Command> &commands()
{
    return table();
}

// The lookup is by position, not by a search on the command field, so it needs an enumerator that
// has a row; at() has no fallback for a value past the end.
const Command &command(FtpCommand command)
{
    // Rows are in the order of the enumeration.
    return table().at(int(command));
}

// Names and captions have uses beyond display. FtpUi::createTransferActions finds the File menu by
// the name "FileMenu", and the "&" in a caption also sets the Alt key that opens the menu, so the
// letters must differ: S, F, E, V, M and H.
const QList<Menu> &menus()
{
    using K = MenuEntry::Kind;
    static const QList<Menu> rows = {
        {"FTPTB", "FTPMenu", "FTP &Session",
         {cmd(C::SiteManager), cmd(C::QuickConnection), cmd(C::BreakConnection), cmd(C::Abort),
          cmd(C::SystemProperties), entry(K::Separator), entry(K::LastHosts), entry(K::Separator),
          cmd(C::AsciiMode), cmd(C::BinaryMode), cmd(C::AutoMode), entry(K::Separator),
          cmd(C::UploadToMultipleHosts)}},
        {"FileTB", "FileMenu", "&File",
         {cmd(C::MoveUp), cmd(C::NewFolder), cmd(C::Execute), cmd(C::FileProperties), entry(K::Separator),
          cmd(C::Search), entry(K::Separator), entry(K::Close)}},
        {"EditTB", "EditMenu", "&Edit",
         {cmd(C::Copy), cmd(C::Cut), cmd(C::Paste), cmd(C::Delete), cmd(C::Rename), entry(K::Separator),
          cmd(C::SelectAll), cmd(C::InvertSelection)}},
        {"ViewTB", "ViewMenu", "&View",
         {cmd(C::Refresh), cmd(C::Grid), cmd(C::InformationBox), entry(K::Separator), cmd(C::ListView),
          cmd(C::ReportView), cmd(C::SmallIcons), cmd(C::LargeIcons)}},
        {"MiscellaneousTB", "Miscellaneousmenu", "&Miscellaneous",
         {cmd(C::Options), entry(K::Separator), cmd(C::NewCustomCommand), entry(K::CustomCommands),
          cmd(C::QuickCommand)}},
        {"HelpTB", "HelpMenu", "&Help",
         {entry(K::Contents), entry(K::About), entry(K::Separator), entry(K::WebPage)}},
    };
    return rows;
}

// Object names decide how a row is built: "Delete2" differs from the action name "Delete1", so
// FtpUi::createPopup makes a copy, while "Logout1" matches and the action itself goes in. Renaming
// a row can switch it from one to the other. Rows without a caption are separators, and their
// C::Abort is a filler that createPopup does not read.
const QList<PopupItem> &listPopup()
{
    static const QList<PopupItem> rows = {
        {"MoveUp1", "Move &Up", "Ctrl+U", C::MoveUp, ""},
        {"NewFolder1", "&New Folder", "Ctrl+N", C::NewFolder, ""},
        {"Abort1", "A&bort", "F9", C::Abort, ""},
        {nullptr, nullptr, "", C::Abort, ""},
        {"UploadtoMultipleHosts2", "Up&load to Multiple Hosts", "Ctrl+Alt+U", C::UploadToMultipleHosts, ""},
        {"N1", nullptr, "", C::Abort, ""},
        {"Cut1", "Cu&t", "Ctrl+X", C::Cut, ""},
        {"Copy1", "&Copy", "Ctrl+C", C::Copy, ""},
        {"Paste1", "&Paste", "Ctrl+V", C::Paste, ""},
        {"Delete2", "&Delete", "Ctrl+Del", C::Delete, ""},
        {"Rename2", "&Rename", "", C::Rename, ""},
        {"SelectAll1", "Select &All", "Ctrl+A", C::SelectAll, ""},
        {nullptr, nullptr, "", C::Abort, ""},
        {"Search1", "&Search", "Ctrl+S", C::Search, ""},
        {nullptr, nullptr, "", C::Abort, ""},
        {"Refresh1", "Re&fresh", "F5", C::Refresh, ""},
        {"ViewInformationBox1", "Show &Info Box", "Ctrl+I", C::InformationBox, ""},
        {"ShowGrid1", "Show &Grid", "Ctrl+G", C::Grid, ""},
        {"Options2", "&Options", "Ctrl+O", C::Options, "Options, colors and sounds."},
        {"System1", "S&ystem", "Ctrl+Y", C::SystemProperties, ""},
        {nullptr, nullptr, "", C::Abort, ""},
        {"FileProperties1", "File P&roperties", "Ctrl+F", C::FileProperties, ""},
        {"Logout1", "Logout from this FTP Server", "Ctrl+Esc", C::Logout, ""},
    };
    return rows;
}

// Clear and Save Log carry their actions' own names and so appear as those actions;
// "ViewInformationBox2" differs from the action's "InformationBox1" and gets a copy.
const QList<PopupItem> &infoPopup()
{
    static const QList<PopupItem> rows = {
        {"ViewInformationBox2", "Show &Information Box", "Ctrl+I", C::InformationBox, ""},
        {"Clear1", "&Clear", "Ctrl+Del", C::Clear, ""},
        {"SaveLogtofile1", "&Save Log to file", "", C::SaveLog, ""},
    };
    return rows;
}

} // namespace FtpCommandTable
