#pragma once

#include <array>

#include "FtpCommand.h"

// Which commands of the FTP window can run, as a pure function of what the window shows
// (HabilitarBotons). The form takes a snapshot of its state, asks, and enables its actions; the
// menus offer the same actions, so they follow their buttons.
//
// While the window is busy only Abort and the commands that merely change the view stay usable:
// everything that would start work, close a socket or open a dialog (Logout and the multi-host
// upload included) waits until the command under way has ended.
class FtpEnabling {
public:
    struct Snapshot {
        bool busy = false;
        bool folder = false;        // a folder is shown in the list
        bool remote = false;        // ... and it is a server's (by its control socket, -1 local)
        bool treeFocus = false;     // the tree has the focus ...
        bool treeSelected = false;  // ... and a selected node
        bool listFocus = false;     // the list has the focus
        int listSelected = 0;       // selected list items
        int listCount = 0;          // list items
        bool clipboardFile = false; // "copy.dat" exists in the program folder
    };

    using States = std::array<bool, FTP_COMMAND_COUNT>;

    static States HabilitarBotons(const Snapshot &state);

    static bool enabled(const States &states, FtpCommand command) { return states[std::size_t(command)]; }

    // The tree's pop-up offers "Logout from this FTP Server" in place of the multi-host upload when
    // it was opened on the tree over a server's node.
    static bool popupShowsLogout(bool openedOnTree, bool nodeUnderMouseRemote)
    {
        return openedOnTree && nodeUnderMouseRemote;
    }
};
