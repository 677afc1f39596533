/*
 * Derives the state of every command from one snapshot, in layers: view commands first, then
 * Abort, then, only when the window is not busy, the commands that start work. A command that no
 * line switches on stays off, so a new one needs either a place in isViewCommand or a set call
 * here.
 */
#include "FtpEnabling.h"

namespace {

// Commands that only change what the window shows; they never touch a connection.
bool isViewCommand(FtpCommand command)
{
    switch (command) {
    case FtpCommand::Grid:
    case FtpCommand::InformationBox:
    case FtpCommand::ListView:
    case FtpCommand::ReportView:
    case FtpCommand::SmallIcons:
    case FtpCommand::LargeIcons:
    case FtpCommand::Clear:
    case FtpCommand::SaveLog:
        return true;
    default:
        return false;
    }
}

} // namespace

FtpEnabling::States FtpEnabling::HabilitarBotons(const Snapshot &s)
{
    States states {};
    auto set = [&states](FtpCommand command, bool on) { states[std::size_t(command)] = on; };

    // The index is cast to a command and back, so this relies on the enumerators running from 0
    // without gaps.
    for (std::size_t i = 0; i < FTP_COMMAND_COUNT; ++i)
        states[i] = isViewCommand(FtpCommand(i));
    set(FtpCommand::Abort, true); // the one way to end a wait early
    if (s.busy)
        return states;

    // A selection counts for Cut and Copy only where the focus is. With two list rows selected but
    // the focus elsewhere, listSelection is false, yet del is true, so Delete stays on while Cut,
    // Copy, Execute and FileProperties are off.
    const bool treeSelection = s.treeFocus && s.treeSelected;
    const bool listSelection = s.listFocus && s.listSelected > 0;
    const bool del = s.listSelected > 0 || treeSelection;

    set(FtpCommand::SiteManager, true);
    set(FtpCommand::QuickConnection, true);
    set(FtpCommand::Refresh, true);
    set(FtpCommand::SystemProperties, true);
    set(FtpCommand::Options, true);
    set(FtpCommand::NewCustomCommand, true);
    set(FtpCommand::Logout, true);

    set(FtpCommand::Cut, s.folder && (treeSelection || listSelection));
    set(FtpCommand::Copy, s.folder && (treeSelection || listSelection));
    set(FtpCommand::Paste, s.folder && s.clipboardFile);
    set(FtpCommand::SelectAll, s.folder && s.listCount > 0);
    set(FtpCommand::Delete, del);
    set(FtpCommand::InvertSelection, s.listSelected > 0);
    set(FtpCommand::MoveUp, s.folder);
    set(FtpCommand::NewFolder, s.folder);
    set(FtpCommand::Search, s.folder);
    set(FtpCommand::Rename, s.listSelected == 1 || treeSelection);
    set(FtpCommand::BreakConnection, s.remote);
    set(FtpCommand::AsciiMode, s.remote);
    set(FtpCommand::BinaryMode, s.remote);
    set(FtpCommand::AutoMode, s.remote);
    set(FtpCommand::QuickCommand, s.remote); // sent on the connection of the folder shown
    set(FtpCommand::UploadToMultipleHosts, !s.remote && s.listSelected > 0);
    set(FtpCommand::Execute, del && s.listFocus);
    set(FtpCommand::FileProperties, del && s.listFocus);
    return states;
}
