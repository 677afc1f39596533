#pragma once

#include <cstddef>

// Every command of the FTP window: one QAction each, whatever number of buttons and menu items
// offer it. The enabling rules (FtpEnabling) and the command table (FtpCommandTable) index by it.
enum class FtpCommand {
    SiteManager,
    QuickConnection,
    BreakConnection,
    Abort,
    SystemProperties,
    AsciiMode,
    BinaryMode,
    AutoMode,
    UploadToMultipleHosts,
    MoveUp,
    NewFolder,
    Execute,
    FileProperties,
    Search,
    Copy,
    Cut,
    Paste,
    Delete,
    Rename,
    SelectAll,
    InvertSelection,
    Refresh,
    Grid,
    InformationBox,
    ListView,
    ReportView,
    SmallIcons,
    LargeIcons,
    Options,
    NewCustomCommand,
    QuickCommand,
    Logout,
    Clear,
    SaveLog,
};

inline constexpr std::size_t FTP_COMMAND_COUNT = std::size_t(FtpCommand::SaveLog) + 1;
