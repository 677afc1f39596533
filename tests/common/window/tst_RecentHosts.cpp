/*
 * Checks the list of recent hosts as it is stored in an ini file, and the menu that is built from
 * it. In the file, entry 1 is the newest host, Total says how many entries count, and at most five
 * are read. A table of cases writes a file, adds hosts through one RecentHosts and reads them back
 * through another. The menu tests pass host lists straight to RecentHostsMenu::rebuild(), except
 * the last, which goes through the default settings file.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QWidget>

#include "IniFile.h"
#include "TestUtil.h"
#include "RecentHosts.h"
#include "RecentHostsMenu.h"

namespace {

using Tool = RecentHosts::Tool;

// One run of the table test: write content, add the hosts in order with addTo, then read with
// readFrom. The two tools may differ, so total belongs to the section of addTo: adding to Telnet
// and reading Finger expects an empty list but a total of 1.
struct Case {
    const char *name;
    const char *content; // corvane.ini before
    Tool addTo;
    QStringList added;
    Tool readFrom;
    QStringList expected;
    int total; // Total stored in the section added to
};

// A full list with e as the newest. Adding f moves each entry down one place and drops a, so Total
// stays 5. It must be defined above CASES, which keeps a plain pointer into its data.
const QByteArray FIVE = "[FTP]\nTotal=5\n1=e\n2=d\n3=c\n4=b\n5=a\n";

// Reading never changes the file, so a Total of 9 is still 9 after five hosts were read. Adding
// writes the real count, which brings it down to 5. A missing, negative or unparsable Total counts
// as 0, so the first host added makes it 1.
const Case CASES[] = {
    {"empty list, add alpha", "", Tool::FTP, {"alpha"}, Tool::FTP, {"alpha"}, 1},
    {"nothing added, no file", "", Tool::FTP, {}, Tool::FTP, {}, 0},
    {"newest first", "", Tool::FTP, {"a", "b", "c"}, Tool::FTP, {"c", "b", "a"}, 3},
    {"the sixth pushes the oldest out", FIVE, Tool::FTP, {"f"}, Tool::FTP, {"f", "e", "d", "c", "b"}, 5},
    // Kept on purpose: hosts are never compared, so a repeated host is listed twice.
    {"same host twice", "", Tool::FTP, {"alpha", "alpha"}, Tool::FTP, {"alpha", "alpha"}, 2},
    {"Total missing: entries are not read", "[FTP]\n1=x\n2=y\n", Tool::FTP, {}, Tool::FTP, {}, 0},
    {"Total missing, add", "[FTP]\n1=x\n2=y\n", Tool::FTP, {"z"}, Tool::FTP, {"z"}, 1},
    {"negative Total reads as empty", "[FTP]\nTotal=-3\n1=x\n", Tool::FTP, {"z"}, Tool::FTP, {"z"}, 1},
    {"Total above five reads five", "[FTP]\nTotal=9\n1=a\n2=b\n3=c\n4=d\n5=e\n6=f\n7=g\n", Tool::FTP, {},
     Tool::FTP, {"a", "b", "c", "d", "e"}, 9},
    {"Total above five, add", "[FTP]\nTotal=9\n1=a\n2=b\n3=c\n4=d\n5=e\n", Tool::FTP, {"n"}, Tool::FTP,
     {"n", "a", "b", "c", "d"}, 5},
    {"unparsable Total", "[FTP]\nTotal=lots\n1=a\n", Tool::FTP, {}, Tool::FTP, {}, 0},
    {"entry above Total is never read", "[FTP]\nTotal=1\n1=a\n2=old\n", Tool::FTP, {}, Tool::FTP, {"a"}, 1},
    {"Ping and Traceroute share a section", "", Tool::Ping, {"pinged"}, Tool::Traceroute, {"pinged"}, 1},
    {"the ping section is the Ping options section", "[Ping]\nTimeOut=5000\n", Tool::Traceroute, {"h"},
     Tool::Ping, {"h"}, 1},
    {"tools keep their lists apart", "", Tool::Telnet, {"t"}, Tool::Finger, {}, 1},
    {"a host with a newline forges no line", "", Tool::Whois, {"evil\r\n[Whois]\r\nTotal=0"}, Tool::Whois,
     {"evil[Whois]Total=0"}, 1},
    {"a host with & is stored as is", "", Tool::FTP, {"a&b"}, Tool::FTP, {"a&b"}, 1},
};

class RecentHostsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath("corvane.ini"); }
};

} // namespace

TEST_F(RecentHostsTest, AddsAndReadsLikeTheStoredList)
{
    for (const Case &c : CASES) {
        // The cases share one directory, so the file of the previous case has to go. Empty content
        // leaves the file missing instead of writing an empty one.
        QFile::remove(path());
        if (*c.content)
            ASSERT_TRUE(writeFile(path(), c.content));
        RecentHosts writer(c.addTo, path());
        for (const QString &host : c.added)
            ASSERT_TRUE(writer.AfegirComAVisitat(host)) << c.name;
        // Read by a new object, so the hosts must have reached the file and not just the writer.
        EXPECT_EQ(RecentHosts(c.readFrom, path()).hosts(), c.expected) << c.name;
        EXPECT_EQ(IniFile(path()).readInteger(writer.section(), "Total", 0), c.total) << c.name;
    }
}

TEST_F(RecentHostsTest, OtherKeysOfTheSectionSurvive)
{
    // The section is written in lower case and looked up as "Ping". That sections() still has one
    // entry shows that adding a host reused the section instead of starting a second one.
    ASSERT_TRUE(writeFile(path(), "[ping]\nTimeOut=5000\nPacketSize=64\n"));
    RecentHosts(Tool::Ping, path()).AfegirComAVisitat("h");
    const IniFile ini(path());
    EXPECT_EQ(ini.readInteger("Ping", "TimeOut", 0), 5000);
    EXPECT_EQ(ini.readInteger("Ping", "PacketSize", 0), 64);
    EXPECT_EQ(ini.sections(), QStringList{"ping"});
}

TEST_F(RecentHostsTest, AFailedWriteIsReported)
{
    const QString blocked = dir.filePath("corvane.ini");
    // A folder in the file's place makes the write fail whatever rights the user has, which a
    // read-only file would not.
    ASSERT_TRUE(QDir().mkdir(blocked)); // a folder where the file should be
    RecentHosts list(Tool::FTP, blocked);
    EXPECT_FALSE(list.AfegirComAVisitat("x"));
    EXPECT_FALSE(list.errorString().isEmpty());
}

TEST(RecentHostsMenuTest, CaptionsAndSectionsOfEachTool)
{
    struct Row {
        Tool tool;
        const char *section, *caption, *hint;
    };
    // Ping and Traceroute store their hosts in the same section but have different captions.
    const Row ROWS[] = {
        {Tool::FTP, "FTP", "&Last Hosts Visited", ""},
        {Tool::Telnet, "Telnet", "Last Hosts &Visited", "Last Telnet Hosts Visited"},
        {Tool::Ping, "ping", "&Last Hosts pinged", ""},
        {Tool::Traceroute, "ping", "&Last Hosts Traced", ""},
        {Tool::Finger, "Finger", "&Last Hosts Visited", ""},
        {Tool::Whois, "Whois", "&Last Hosts Visited", ""},
    };
    QWidget window;
    for (const Row &r : ROWS) {
        QMenu *lhv = RecentHostsMenu::create(r.tool, &window);
        EXPECT_EQ(RecentHosts::section(r.tool), r.section);
        EXPECT_EQ(lhv->objectName(), "lhv");
        EXPECT_EQ(lhv->title(), r.caption);
        // QAction::toolTip() falls back to the action's text when none was set, so rows with an
        // empty hint are not compared.
        if (*r.hint)
            EXPECT_EQ(lhv->menuAction()->toolTip(), r.hint);
    }
}

TEST(RecentHostsMenuTest, RebuildShowsEachHostAndPassesItUnchanged)
{
    QWidget window;
    QMenu *lhv = RecentHostsMenu::create(Tool::FTP, &window);
    QStringList clicked;
    const auto fesConnectar = [&clicked](const QString &host) { clicked.append(host); };

    // The first call exists to be replaced: its three items must not survive the second one. The
    // repeated host must give two items.
    RecentHostsMenu::rebuild(lhv, QStringList{"old1", "old2", "old3"}, true, &window, fesConnectar);
    RecentHostsMenu::rebuild(lhv, QStringList{"a&b", "plain", "plain"}, true, &window, fesConnectar);
    const QList<QAction *> items = lhv->actions();
    ASSERT_EQ(items.size(), 3); // the old items are gone
    EXPECT_EQ(items[0]->text(), "a&&b"); // shown as "a&b", not as a mnemonic
    EXPECT_EQ(RecentHostsMenu::hostOf(items[0]), "a&b");
    EXPECT_EQ(items[2]->text(), "plain");
    EXPECT_TRUE(lhv->menuAction()->isEnabled()); // what the parent menu shows

    // The handler is queued, not called from trigger(), so it runs when events are processed. It
    // gets the host "a&b", not the escaped caption "a&&b".
    items[0]->trigger();
    EXPECT_TRUE(clicked.isEmpty()); // runs once the menu is out of the way
    QCoreApplication::processEvents();
    EXPECT_EQ(clicked, QStringList{"a&b"});

    // The submenu needs both the enabled flag and at least one host. Here there is a host without
    // the flag; the next call has the flag without a host.
    RecentHostsMenu::rebuild(lhv, QStringList{"x"}, false, &window, fesConnectar);
    EXPECT_FALSE(lhv->isEnabled()) << "enabled like the site manager button";
    RecentHostsMenu::rebuild(lhv, QStringList{}, true, &window, fesConnectar);
    EXPECT_FALSE(lhv->menuAction()->isEnabled()) << "an empty list disables the submenu";
    EXPECT_TRUE(lhv->actions().isEmpty());
}

TEST(RecentHostsMenuTest, RebuildReadsTheToolsListFromTheSettingsFile)
{
    // Without a path both sides use the default settings file. The host must be stored before the
    // rebuild, and the count of 1 holds as long as no other Finger host was stored there.
    RecentHosts(Tool::Finger).AfegirComAVisitat("finger.example");
    QWidget window;
    QMenu *lhv = RecentHostsMenu::create(Tool::Finger, &window);
    RecentHostsMenu::rebuild(lhv, Tool::Finger, true, &window, [](const QString &) {});
    ASSERT_EQ(lhv->actions().size(), 1);
    EXPECT_EQ(lhv->actions()[0]->text(), "finger.example");
}
