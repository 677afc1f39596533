/*
 * Checks the folders that XdgPaths derives from HOME and the XDG variables, first with the
 * defaults and then with one absolute and one relative setting.
 */
#include <gtest/gtest.h>

#include "XdgSandbox.h"

TEST(XdgPaths, UsesAbsoluteXdgFoldersAndIgnoresRelativeOnes)
{
    XdgSandbox sandbox;
    Setup::XdgPaths paths = Setup::XdgPaths::fromEnvironment();
    EXPECT_EQ(paths.applicationsFolder(), sandbox.home() + "/.local/share/applications");
    EXPECT_EQ(paths.mergedMenusFolder(), sandbox.home() + "/.config/menus/applications-merged");
    EXPECT_EQ(paths.mimeAppsList(), sandbox.home() + "/.config/mimeapps.list");

    qputenv("XDG_DATA_HOME", (sandbox.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", "relative/config"); // invalid: the default applies
    // The changed variables are picked up by a second call, and the object from the first is
    // replaced.
    paths = Setup::XdgPaths::fromEnvironment();
    EXPECT_EQ(paths.desktopDirectoriesFolder(), sandbox.path() + "/data/desktop-directories");
    EXPECT_EQ(paths.uninstallRecord(), sandbox.path() + "/data/corvane-ftp-suite/uninstall.ini");
    EXPECT_EQ(paths.configHome(), sandbox.home() + "/.config");
}
