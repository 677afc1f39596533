/*
 * Runs the installer against a sandboxed home and looks at what it leaves on disk, in its
 * uninstall record and in its messages. Each test builds a SetupFixture, puts obstacles or older
 * files in place, and calls install(), which returns an Outcome. Repeated calls within a test
 * share the fixture's folders, so a later install meets the files and the record of the earlier
 * one. The tests also pin the order of the work: folder and mimeapps.list are checked before
 * copying, and the ftp default changes only when the files, menu entries and record are in place.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "Installer.h"
#include "ScriptedDesktop.h"
#include "SetupFixture.h"

using Setup::Installer;

namespace {

const QString SUCCESS = "Corvane FTP Suite setup has been successful!";
const QString FAILURE = "Corvane FTP Suite setup has not been successful!";

// Copied out of the installer and the scripted desktop, which both end with install(). The
// defaults describe a run that did not end and did fail, so a field left unset cannot look like
// success.
struct Outcome {
    bool ended = false;
    bool failed = true;
    QStringList messages;
    QVector<std::pair<int, int>> progress;
    Setup::UninstallRecord record;
};

// A null folder stands for the fixture's target. The test is isNull(), not isEmpty(), so an empty
// string is still passed on as a folder to try. Desktop and installer are new for each call, so
// messages and progress belong to one run, and anything carried over from an earlier one must come
// from the files.
Outcome install(const SetupFixture &fixture, bool ftpHandler = true, const QString &folder = QString())
{
    ScriptedDesktop desktop;
    Installer installer(fixture.paths());
    Outcome run;
    installer.progress = [&run](int position, int maximum) { run.progress.append({position, maximum}); };
    run.ended = installer.run({fixture.source(), folder.isNull() ? fixture.target() : folder, ftpHandler});
    run.failed = installer.failed();
    run.messages = desktop.messages();
    run.record = installer.record();
    return run;
}

} // namespace

TEST(Installer, InstallsEveryFileTheMenuTheFtpDefaultAndTheRecord)
{
    SetupFixture fixture;
    const Outcome run = install(fixture);
    ASSERT_TRUE(run.ended);
    EXPECT_FALSE(run.failed);
    EXPECT_TRUE(run.messages.isEmpty()) << run.messages.join("|").toStdString();

    const QString target = fixture.target();
    for (const Setup::CopyItem &item : Setup::CopyList::items()) {
        const QString copy = target + item.name;
        EXPECT_TRUE(QFileInfo(copy).isFile()) << copy.toStdString();
        EXPECT_TRUE(run.record.files.contains(copy)) << copy.toStdString();
        // The fixture ships its files read-only, so an owner write bit on the copy can only come
        // from the installer.
        if (item.makeWritable)
            EXPECT_TRUE(QFile::permissions(copy) & QFileDevice::WriteOwner) << copy.toStdString();
    }
    // The menu entry starts this file, so the copy needs the execute bit that the fixture gave the
    // source.
    EXPECT_TRUE(QFile::permissions(target + "corvaneftp") & QFileDevice::ExeOwner);
    EXPECT_TRUE(QFileInfo(target + "TEMP").isDir());
    // Created level by level; the record lists the levels it made.
    EXPECT_EQ(run.record.folders, QStringList({fixture.home() + "/apps", fixture.home() + "/apps/tools",
                                               fixture.home() + "/apps/tools/corvaneftp", target + "TEMP"}));

    // The same folders that XdgSandbox puts in XDG_DATA_HOME and XDG_CONFIG_HOME, written out here
    // so that the checks do not lean on XdgPaths.
    const QString data = fixture.home() + "/.local/share/", config = fixture.home() + "/.config/";
    EXPECT_TRUE(QFileInfo(data + "desktop-directories/corvane-ftp-suite.directory").isFile());
    EXPECT_TRUE(QFileInfo(config + "menus/applications-merged/corvane-ftp-suite.menu").isFile());
    const QByteArray entry = SetupFixture::read(data + "applications/corvane-ftp-suite.desktop");
    // The quotes keep a folder with a blank in its name in one argument, and %u is where the
    // desktop puts the ftp link that was opened.
    EXPECT_TRUE(entry.contains("Exec=\"" + target.toUtf8() + "corvaneftp\" %u\n")) << entry.toStdString();
    EXPECT_TRUE(QFileInfo(data + "applications/corvane-ftp-suite-help.desktop").isFile());
    EXPECT_TRUE(QFileInfo(data + "applications/corvane-ftp-suite-readme.desktop").isFile());
    EXPECT_TRUE(SetupFixture::read(config + "mimeapps.list")
                    .contains("x-scheme-handler/ftp=corvane-ftp-suite.desktop\n"));

    const QByteArray record = SetupFixture::read(data + "corvane-ftp-suite/uninstall.ini");
    EXPECT_TRUE(record.contains("DisplayName=Corvane FTP Suite\n"));
    EXPECT_TRUE(record.contains("UninstallString=" + target.toUtf8() + "cftpuninst\n"));
    // Starting the match at the equals sign checks the whole path as a value, whatever key it is
    // stored under.
    EXPECT_TRUE(record.contains("=" + data.toUtf8() + "applications/corvane-ftp-suite.desktop\n"));
    EXPECT_TRUE(record.contains("[MimeApps]\nFile=" + config.toUtf8() + "mimeapps.list\n"));

    // The bar moves once per file and ends full; the form empties it there.
    ASSERT_EQ(run.progress.size(), Setup::CopyList::items().size());
    // Positions count from 1, so the pairs run (1, 16), (2, 16) up to (16, 16). The size check
    // before this is an ASSERT because first() and last() need a list that is not empty. A file
    // added to the copy list changes these numbers.
    EXPECT_EQ(run.progress.first(), std::make_pair(1, 16));
    EXPECT_EQ(run.progress.last(), std::make_pair(16, 16));
    EXPECT_EQ(Installer::finalMessage({}, run.failed), SUCCESS);
}

// The file is compared byte for byte, so even a rewrite with the same meaning but other spacing
// would fail.
TEST(Installer, ClearedChoiceLeavesTheFtpDefaultAsItWas)
{
    SetupFixture fixture;
    const QString list = fixture.home() + "/.config/mimeapps.list";
    QDir().mkpath(fixture.home() + "/.config");
    const QByteArray before = "[Default Applications]\nx-scheme-handler/ftp=filezilla.desktop\n";
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    const Outcome run = install(fixture, false);
    EXPECT_FALSE(run.failed);
    EXPECT_EQ(SetupFixture::read(list), before);
    // Without a MimeType line the entry does not offer itself for ftp links, and without a
    // [MimeApps] group the record claims no change to undo.
    EXPECT_FALSE(SetupFixture::read(fixture.home() + "/.local/share/applications/corvane-ftp-suite.desktop")
                     .contains("MimeType"));
    EXPECT_FALSE(SetupFixture::read(fixture.home() + "/.local/share/corvane-ftp-suite/uninstall.ini")
                     .contains("[MimeApps]"));

    const Outcome again = install(fixture, true);
    EXPECT_EQ(again.record.previousDefault, QString("filezilla.desktop")); // so an uninstaller can restore it
    // By now mimeapps.list names the suite's own entry, so the old default can no longer be read
    // from there. It has to be carried over from the record of the run before, or an uninstaller
    // would restore the suite's own entry.
    const Outcome third = install(fixture, true);
    EXPECT_EQ(third.record.previousDefault, QString("filezilla.desktop"));
}

// A missing file does not stop the run: it still ends, with one message for each file left out.
// The failure is kept, and it holds back the menu and turns the final message into the failure
// text.
TEST(Installer, MissingFilesAreNamedAndTheGroupIsNotCreated)
{
    SetupFixture fixture({"readme.txt", "TFTPHelp.html"});
    const Outcome run = install(fixture);
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(run.failed);
    // An ASSERT, since the lines below index into the list.
    ASSERT_EQ(run.messages.size(), 2) << run.messages.join("|").toStdString();
    EXPECT_TRUE(run.messages[0].startsWith("Error while copying a file... the application may not run correctly."));
    EXPECT_TRUE(run.messages[0].contains("\"readme.txt\" is missing from the folder \"" + fixture.source() + "\""));
    EXPECT_TRUE(run.messages[1].contains("TFTPHelp.html"));
    // The other files are still copied; failed ones are not recorded as written.
    EXPECT_TRUE(QFileInfo(fixture.target() + "WhoisHelp.html").isFile());
    EXPECT_FALSE(run.record.files.contains(fixture.target() + "readme.txt"));
    EXPECT_FALSE(QFileInfo(fixture.home() + "/.config/menus/applications-merged/corvane-ftp-suite.menu").exists());
    EXPECT_EQ(Installer::finalMessage({}, run.failed), FAILURE);
}

TEST(Installer, FilesAreReplacedButTheUsersSiteListsKept)
{
    SetupFixture fixture;
    QDir().mkpath(fixture.target());
    for (const char *name : {"corvaneftp", "siteman.dat"}) {
        QFile file(fixture.target() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's own");
    }
    const Outcome run = install(fixture);
    EXPECT_FALSE(run.failed);
    // The fixture writes each ordinary file's own name into it, so this content proves that the
    // older program was overwritten.
    EXPECT_EQ(SetupFixture::read(fixture.target() + "corvaneftp"), QByteArray("corvaneftp"));
    EXPECT_EQ(SetupFixture::read(fixture.target() + "siteman.dat"), QByteArray("the user's own"));
    // Not written by this install, so not listed as installed: an uninstaller would delete the user's sites.
    EXPECT_FALSE(run.record.files.contains(fixture.target() + "siteman.dat"));
    // The counterpart of siteman.dat: this site list was not there before, so it was copied and
    // belongs in the record.
    EXPECT_TRUE(run.record.files.contains(fixture.target() + "pingman.dat"));
}

// Two runs, each with an obstacle at a different stage: first the program itself cannot be copied,
// then the files can but the menu entries cannot be written. In both, filezilla.desktop must stay
// the default, as the new one would name something that is not there.
TEST(Installer, TheFtpDefaultIsSetOnlyOnceTheSuiteAndItsMenuEntriesAreInPlace)
{
    const QByteArray before = "[Default Applications]\nx-scheme-handler/ftp=filezilla.desktop\n";
    // ASSERT_TRUE leaves the function it stands in, which here is the lambda and not the test, and
    // it compiles because the lambda returns nothing.
    const auto prepare = [&before](SetupFixture &fixture) {
        QDir().mkpath(fixture.home() + "/.config");
        QFile file(fixture.home() + "/.config/mimeapps.list");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    };
    {
        SetupFixture fixture;
        prepare(fixture);
        QDir().mkpath(fixture.target() + "corvaneftp"); // the program cannot be copied
        const Outcome run = install(fixture);
        EXPECT_TRUE(run.failed);
        EXPECT_EQ(SetupFixture::read(fixture.home() + "/.config/mimeapps.list"), before);
        // An empty mimeAppsFile tells an uninstaller that there is no default to put back.
        EXPECT_TRUE(run.record.mimeAppsFile.isEmpty());
    }
    {
        SetupFixture fixture;
        prepare(fixture);
        QDir().mkpath(fixture.home() + "/.local/share");
        // The temporary QFile is closed at the end of the statement and leaves an empty file named
        // applications, so no folder of that name can be made for the entries.
        ASSERT_TRUE(QFile(fixture.home() + "/.local/share/applications").open(QIODevice::WriteOnly)); // no entries
        const Outcome run = install(fixture);
        EXPECT_EQ(SetupFixture::read(fixture.home() + "/.config/mimeapps.list"), before);
        ASSERT_FALSE(run.messages.isEmpty());
        EXPECT_TRUE(run.messages.last().contains("not made the program for ftp links")) << run.messages.join("|").toStdString();
    }
}

// Four installs in one sandbox, with the record read back from disk each time. Files and folders
// add up over the runs, the previous default survives, and installFolder follows the latest
// successful install.
TEST(Installer, AReinstallKeepsWhatEarlierInstallsRecorded)
{
    SetupFixture fixture;
    const QString recordFile = fixture.home() + "/.local/share/corvane-ftp-suite/uninstall.ini";
    QDir().mkpath(fixture.home() + "/.config");
    {
        QFile file(fixture.home() + "/.config/mimeapps.list");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Default Applications]\nx-scheme-handler/ftp=filezilla.desktop\n");
    }
    const Outcome first = install(fixture);
    ASSERT_FALSE(first.failed) << first.messages.join("|").toStdString();
    // Loaded from disk and compared with the record held in memory, which shows that lists of
    // paths survive being written and read.
    const Setup::UninstallRecord firstRecord = Setup::UninstallRecord::load(recordFile);
    EXPECT_EQ(firstRecord.folders, first.record.folders);
    EXPECT_EQ(firstRecord.files, first.record.files);

    install(fixture); // the same folder again: it creates no folder now, but they stay listed
    Setup::UninstallRecord record = Setup::UninstallRecord::load(recordFile);
    EXPECT_EQ(record.folders, firstRecord.folders);
    EXPECT_EQ(record.files, firstRecord.files);
    EXPECT_EQ(record.previousDefault, QString("filezilla.desktop"));

    install(fixture, false); // the ftp choice cleared: the default to restore is still known
    record = Setup::UninstallRecord::load(recordFile);
    EXPECT_EQ(record.mimeAppsFile, fixture.home() + "/.config/mimeapps.list");
    EXPECT_EQ(record.previousDefault, QString("filezilla.desktop"));

    // A different folder this time, so the new paths must be added to those of the first install
    // and not take their place.
    const QString second = fixture.home() + "/other/corvaneftp/";
    ASSERT_FALSE(install(fixture, true, second).failed);
    record = Setup::UninstallRecord::load(recordFile);
    EXPECT_TRUE(record.files.contains(fixture.target() + "corvaneftp")); // the first folder's files too
    EXPECT_TRUE(record.files.contains(second + "corvaneftp"));
    EXPECT_TRUE(record.folders.contains(fixture.target() + "TEMP"));
    EXPECT_TRUE(record.folders.contains(second + "TEMP"));
    // removeDuplicates() returns how many entries it took out, so 0 means that each path is listed
    // once, although the runs before wrote the same files repeatedly.
    EXPECT_EQ(record.files.removeDuplicates(), 0);
    EXPECT_EQ(record.installFolder, second);
    EXPECT_EQ(record.previousDefault, QString("filezilla.desktop"));
}

// Unlike the other files, this one may be absent: there is a message, but failed() stays false.
// The uninstall string is left empty so that the record does not name a program that was not
// copied.
TEST(Installer, AnAbsentUninstallerIsReportedWithoutFailingTheInstall)
{
    SetupFixture fixture({"cftpuninst"});
    const Outcome run = install(fixture);
    EXPECT_FALSE(run.failed);
    ASSERT_EQ(run.messages.size(), 1);
    EXPECT_TRUE(run.messages[0].contains("\"cftpuninst\" is not in the folder")) << run.messages[0].toStdString();
    EXPECT_TRUE(run.record.uninstallString.isEmpty());
    EXPECT_FALSE(run.record.files.contains(fixture.target() + "cftpuninst"));
}

TEST(Installer, ADestinationThatCannotBeWrittenIsAFailure)
{
    SetupFixture fixture;
    QDir().mkpath(fixture.target() + "setup"); // a folder where the installer's copy should go
    const Outcome run = install(fixture);
    EXPECT_TRUE(run.failed);
    ASSERT_EQ(run.messages.size(), 1);
    // The source file is fine here, so the message has to give the destination path for the user
    // to find the obstacle.
    EXPECT_TRUE(run.messages[0].contains(fixture.target() + "setup")) << run.messages[0].toStdString();
}

// The record is what remembers the former default, so it has to be written before the default
// changes. When that fails, the run counts as failed and mimeapps.list keeps its bytes.
TEST(Installer, ARecordThatCannotBeWrittenLeavesTheFtpHandlerAsItWas)
{
    SetupFixture fixture;
    const QByteArray before = "[Default Applications]\nx-scheme-handler/ftp=filezilla.desktop\n";
    QDir().mkpath(fixture.home() + "/.config");
    {
        QFile file(fixture.home() + "/.config/mimeapps.list");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    // A folder where the record goes: no rename can replace it, even as root.
    ASSERT_TRUE(QDir().mkpath(fixture.paths().uninstallRecord()));
    const Outcome run = install(fixture);
    EXPECT_TRUE(run.failed);
    ASSERT_FALSE(run.messages.isEmpty());
    EXPECT_TRUE(run.messages.last().contains("uninstall record could not be written")) << run.messages.last().toStdString();
    EXPECT_EQ(SetupFixture::read(fixture.home() + "/.config/mimeapps.list"), before);
}

// The second install goes to another folder and fails, so the first is still the one that works.
// The record's single values (folder, program, uninstaller) must go on naming the first, while the
// file list grows by what the second run did write.
TEST(Installer, AFailedInstallKeepsTheWorkingInstallsFolderAndProgramInTheRecord)
{
    SetupFixture fixture;
    ASSERT_FALSE(install(fixture).failed);
    const QString second = fixture.home() + "/other/corvaneftp/";
    QDir().mkpath(second + "corvaneftp"); // the program cannot be copied there
    const Outcome run = install(fixture, true, second);
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(run.failed);
    const Setup::UninstallRecord record = Setup::UninstallRecord::load(fixture.paths().uninstallRecord());
    EXPECT_EQ(record.installFolder, fixture.target());
    EXPECT_EQ(record.exeName, fixture.target() + "corvaneftp");
    EXPECT_EQ(record.uninstallString, fixture.target() + "cftpuninst");
    EXPECT_TRUE(record.files.contains(second + "readme.txt")); // what it did write is still listed
}

// The file stands at the first level, apps, which therefore already exists. The first level that
// has to be made is apps/tools, and that is the one named in the message. One message is all: no
// progress is reported and no record is written.
TEST(Installer, AFolderThatCannotBeCreatedIsSaidOnceWithTheSystemsReason)
{
    SetupFixture fixture;
    QFile blocker(fixture.home() + "/apps");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where a folder level should be: refused even to root
    const Outcome run = install(fixture);
    EXPECT_FALSE(run.ended); // the window stays open for another folder
    ASSERT_EQ(run.messages.size(), 1) << run.messages.join("|").toStdString();
    EXPECT_EQ(run.messages[0], "The folder \"" + fixture.home() + "/apps/tools\" cannot be created: Not a directory.");
    EXPECT_TRUE(run.progress.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(fixture.paths().uninstallRecord()));
}

// Both problems are found before anything is touched, so run() returns false and the user can
// correct the cause and try again.
TEST(Installer, BadFolderOrUnreadableMimeAppsStopsBeforeCopying)
{
    SetupFixture fixture;
    Outcome run = install(fixture, true, "relative/folder/");
    EXPECT_FALSE(run.ended);
    EXPECT_EQ(run.messages.size(), 1);

    QDir().mkpath(fixture.home() + "/.config/mimeapps.list"); // not a file: cannot be edited safely
    run = install(fixture, true);
    EXPECT_FALSE(run.ended);
    ASSERT_EQ(run.messages.size(), 1);
    EXPECT_TRUE(run.messages[0].contains("mimeapps.list"));
    // The folder was valid in the second run, so its absence shows that mimeapps.list is examined
    // before the target is created.
    EXPECT_FALSE(QFileInfo(fixture.target()).exists());
}

// The argument list must be exactly one "-uninstall", in lower case. A second argument or a
// capital letter brings the message back, and whether the install failed makes no difference.
TEST(Installer, FinalMessageIsSuppressedOnlyByTheSingleUninstallArgument)
{
    struct Case {
        QStringList arguments;
        bool shown;
    };
    const Case cases[] = {{{}, true},
                          {{"-uninstall"}, false},
                          {{"-uninstall", "x"}, true},
                          {{"-Uninstall"}, true},
                          {{"x"}, true}};
    for (const Case &c : cases) {
        EXPECT_EQ(Installer::finalMessage(c.arguments, true).has_value(), c.shown) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(Installer::finalMessage(c.arguments, false).has_value(), c.shown);
    }
}

// The source holds WHOISMAN.DAT while the copy list asks for Whoisman.dat. The lookup must accept
// the other case, and the copy must get the spelling of the list, not that of the source.
TEST(Installer, ANameThatDiffersOnlyByCaseIsFoundAndInstalledUnderTheReadersName)
{
    SetupFixture fixture;
    ASSERT_TRUE(QFile::rename(fixture.source() + "/Whoisman.dat", fixture.source() + "/WHOISMAN.DAT"));
    const Outcome run = install(fixture);
    EXPECT_FALSE(run.failed) << run.messages.join("|").toStdString();
    EXPECT_TRUE(QFileInfo(fixture.target() + "Whoisman.dat").isFile());
}

// Looks at the real pages in HELP_PAGES_DIR, because the fixture would create a file for any name
// in the list and so hide a wrong one.
TEST(Installer, TheHelpPagesItCopiesAreTheOnesShippedBesideTheProgram)
{
    int pages = 0;
    for (const Setup::CopyItem &item : Setup::CopyList::items()) {
        if (item.kind != Setup::CopyItem::Kind::Help)
            continue;
        ++pages;
        EXPECT_TRUE(QFileInfo(QDir(HELP_PAGES_DIR).filePath(item.name)).isFile()) << item.name.toStdString();
    }
    // Without the count, the loop would pass even if no item were of the Help kind.
    EXPECT_EQ(pages, 7);
}
