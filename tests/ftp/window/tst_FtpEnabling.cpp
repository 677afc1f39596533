// The enabling rules of the FTP window, as a table: a snapshot of what the window shows, and the
// commands that must be usable then.
#include <gtest/gtest.h>

#include <set>

#include "FtpCommandTable.h"
#include "FtpEnabling.h"

namespace {

using C = FtpCommand;
using Snapshot = FtpEnabling::Snapshot;

// The commands whose state depends on the snapshot; the view commands are always usable.
const std::set<C> VIEW = {C::Grid, C::InformationBox, C::ListView, C::ReportView, C::SmallIcons,
                          C::LargeIcons, C::Clear, C::SaveLog};
// Needs neither a folder nor a connection, but a busy window turns all of these off except Abort.
const std::set<C> ALWAYS = {C::Abort, C::SiteManager, C::QuickConnection, C::Refresh, C::SystemProperties,
                            C::Options, C::NewCustomCommand, C::Logout};
// Usable as soon as some folder is shown, local or on a server.
const std::set<C> FOLDER = {C::MoveUp, C::NewFolder, C::Search};
// Added when the folder shown belongs to a server.
const std::set<C> REMOTE = {C::BreakConnection, C::AsciiMode, C::BinaryMode, C::AutoMode, C::QuickCommand};

// Forms the union of the parts, so a command named in two of them counts once.
std::set<C> join(std::initializer_list<std::set<C>> parts)
{
    std::set<C> all;
    for (const std::set<C> &part : parts)
        all.insert(part.begin(), part.end());
    return all;
}

// The plain starting point of most cases: a folder is shown, with no selection, focus, clipboard
// file or running work.
Snapshot local()
{
    Snapshot s;
    s.folder = true;
    return s;
}

// A server's folder is still a folder, so this builds on local() and the FOLDER commands stay
// expected.
Snapshot remote()
{
    Snapshot s = local();
    s.remote = true;
    return s;
}

// Changes its own copy of the snapshot and returns it, which lets a table row describe its state
// in one expression.
template <class F>
Snapshot with(Snapshot s, F change)
{
    change(s);
    return s;
}

// One row of the table: a state and the full set of commands usable in it. The name appears in the
// failure message.
struct Case {
    const char *name;
    Snapshot state;
    std::set<C> enabled; // every other command must be disabled
};

// Must stay below the command sets, because join() copies them while this array is initialised,
// and objects in one file are initialised in the order of their definitions. Neighbouring rows
// often differ in one condition: a selected tree node adds Cut, Copy, Delete and Rename only when
// the tree has the focus, and the clipboard file adds Paste only when a folder is shown.
const Case CASES[] = {
    {"a fresh window shows a local folder: no QUIT, no transfer type", local(), join({VIEW, ALWAYS, FOLDER})},
    {"no folder shown yet", Snapshot(), join({VIEW, ALWAYS})},
    {"a server's folder", remote(), join({VIEW, ALWAYS, FOLDER, REMOTE})},
    {"tree focus and a selected node", with(local(), [](Snapshot &s) { s.treeFocus = s.treeSelected = true; }),
     join({VIEW, ALWAYS, FOLDER, {C::Cut, C::Copy, C::Delete, C::Rename}})},
    {"a selected node without the focus", with(local(), [](Snapshot &s) { s.treeSelected = true; }),
     join({VIEW, ALWAYS, FOLDER})},
    {"one list item selected in the focused list",
     with(local(), [](Snapshot &s) { s.listFocus = true, s.listSelected = 1, s.listCount = 3; }),
     join({VIEW, ALWAYS, FOLDER,
           {C::Cut, C::Copy, C::Delete, C::Rename, C::InvertSelection, C::SelectAll, C::Execute, C::FileProperties,
            C::UploadToMultipleHosts}})},
    {"two list items selected, focus elsewhere",
     with(local(), [](Snapshot &s) { s.listSelected = 2, s.listCount = 3; }),
     join({VIEW, ALWAYS, FOLDER, {C::Delete, C::InvertSelection, C::SelectAll, C::UploadToMultipleHosts}})},
    {"a server's entries selected: no multi-host upload",
     with(remote(), [](Snapshot &s) { s.listFocus = true, s.listSelected = 1, s.listCount = 1; }),
     join({VIEW, ALWAYS, FOLDER, REMOTE,
           {C::Cut, C::Copy, C::Delete, C::Rename, C::InvertSelection, C::SelectAll, C::Execute,
            C::FileProperties}})},
    {"the clipboard file exists", with(local(), [](Snapshot &s) { s.clipboardFile = true; }),
     join({VIEW, ALWAYS, FOLDER, {C::Paste}})},
    {"the clipboard file without a folder", with(Snapshot(), [](Snapshot &s) { s.clipboardFile = true; }),
     join({VIEW, ALWAYS})},
    {"busy: only Abort and the view; Logout and the upload too are off",
     with(remote(), [](Snapshot &s) {
         // These flags would otherwise enable Cut, Copy, Delete, Rename, Paste and more, so the
         // row shows that busy outranks them.
         s.busy = s.treeFocus = s.treeSelected = s.clipboardFile = true;
         s.listSelected = s.listCount = 1;
     }),
     join({VIEW, {C::Abort}})},
};

} // namespace

// Checks every command of the table in every state, not only the expected ones. A command added to
// the table but to none of the sets fails as soon as some state enables it.
TEST(FtpEnabling, TableOfStates)
{
    for (const Case &c : CASES) {
        const FtpEnabling::States states = FtpEnabling::HabilitarBotons(c.state);
        for (const FtpCommandTable::Command &row : FtpCommandTable::commands()) {
            // The count is 1 for a listed command and 0 for any other, so leaving a command out of
            // a row states that it must be disabled.
            const bool expected = c.enabled.count(row.command) != 0;
            EXPECT_EQ(FtpEnabling::enabled(states, row.command), expected)
                << c.name << ": " << row.actionName << " should be " << (expected ? "enabled" : "disabled");
        }
    }
}

// The first argument tells whether the popup was opened on the tree, the second whether a server's
// node lies under it. Logout needs both.
TEST(FtpEnabling, LogoutReplacesTheUploadOnlyOverAServerNodeOfTheTree)
{
    EXPECT_TRUE(FtpEnabling::popupShowsLogout(true, true));
    EXPECT_FALSE(FtpEnabling::popupShowsLogout(true, false)); // empty space or a local node
    EXPECT_FALSE(FtpEnabling::popupShowsLogout(false, true)); // opened on the list
}

TEST(FtpCommandTable, RowsFollowTheCommandsAndNamesAreUnique)
{
    // Holds std::string because a set of char pointers would compare addresses and miss equal
    // names. Actions and buttons share the set, so a button may not bear an action's name either.
    std::set<std::string> names;
    for (std::size_t i = 0; i < FTP_COMMAND_COUNT; ++i) {
        const FtpCommandTable::Command &row = FtpCommandTable::command(FtpCommand(i));
        // The table is read by the command's number, so a row out of place would hand one command
        // the names of another.
        EXPECT_EQ(std::size_t(row.command), i) << row.actionName;
        EXPECT_TRUE(names.insert(row.actionName).second) << row.actionName;
        // A command without a button has a null name here, which must not be turned into a
        // std::string.
        if (row.buttonName)
            EXPECT_TRUE(names.insert(row.buttonName).second) << row.buttonName;
    }
}
