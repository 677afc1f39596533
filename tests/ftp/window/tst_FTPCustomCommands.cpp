// Custom and quick FTP commands as their user runs them: the command editor's list and file, the
// "&Custom Commands" submenu, prompts (masked for passwords), one run per selected file, and the
// reply in a box, against pyftpdlib.
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "CustomCommandList.h"
#include "FTP.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "FtpBrowsing.h"
#include "FtpLogBox.h"
#include "FtpPeers.h"
#include "FtpWindowRun.h"
#include "IniFile.h"
#include "ListWidgetTexts.h"
#include "QTestMain.h"
#include "ScriptedDesktop.h"
#include "SettingsFile.h"
#include "TNewCommandsfrm.h"

namespace {

using C = FtpCommand;

// Keeps the menu's own order, so comparing the result checks the order of the items as well as
// their texts.
QStringList captions(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *item : menu->actions())
        texts << item->text();
    return texts;
}

// The order in which the editor lists and stores the defaults. The submenu's order before anything
// is stored differs: there SITE PSWD comes third, ahead of SITE CHMOD and SITE INDEX.
const QStringList SORTED_DEFAULTS {"HELP", "HELP SITE", "SITE CHMOD %[Attributes] %f", "SITE INDEX %[File]",
                                   "SITE PSWD \"%[Old Passwd]\" \"%[New Passwd]\""};

} // namespace

// Tests that need a server call connectWindow() first, then queue the answers in desktop->inputs
// and start a command by its caption with runCustom(). What came of it is read from the desktop's
// boxes, the log lines and the files in the served folder.
class FTPCustomCommandsTest : public FtpBrowsing {
    Q_OBJECT

private:
    ScriptedDesktop *desktop = nullptr;
    // One folder for the whole run: files and permissions left by one test are still there in the
    // next, while the server and the desktop are renewed.
    QTemporaryDir served;
    PeerProcess server;

    void connectWindow()
    {
        QVERIFY(writeFile(served.filePath("a.txt")));
        QVERIFY(writeFile(served.filePath("b c.txt")));
        quint16 port = 0;
        // Fills in the port, so it has to come before the request is built. The request below must
        // give the same user and password.
        const QString failure = FtpPeers::startPyftpdlib(server, served.path(), &port, "tester", "s3cret!");
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        open();
        TFTPfrm::ConnectRequest request {"127.0.0.1", "tester", "s3cret!", QString::number(port)};
        QVERIFY(QCoro::waitFor(window->connectar(request)));
        settle();
    }

    // Emits the signal that showing the menu would emit, without a popup on the screen. The
    // submenu is looked up afterwards, so a change to the stored commands shows on the next call.
    QMenu *openMiscellaneous()
    {
        auto *menu = window->findChild<QMenu *>("Miscellaneousmenu");
        emit menu->aboutToShow();
        return window->findChild<QMenu *>("ncc");
    }

    // Runs the submenu's item with that caption to its end.
    bool runCustom(const QString &caption)
    {
        // The caption is the raw template, placeholders included, and must match exactly. An
        // unknown caption ends in false, as does a command still busy after 20 seconds.
        for (QAction *item : openMiscellaneous()->actions()) {
            if (item->text() == caption) {
                item->trigger();
                return QTest::qWaitFor([this] { return !window->isBusy(); }, 20000);
            }
        }
        return false;
    }

    // Selects columns 0 to 4 of the matching rows in place of any earlier selection. A name that
    // is not in the list is passed over silently.
    void selectRows(const QStringList &names)
    {
        QItemSelection selection;
        for (int row = 0; row < list->itemCount(); ++row) {
            if (names.contains(list->model()->entry(row).name))
                selection.select(list->model()->index(row, 0), list->model()->index(row, 4));
        }
        list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }

    QStringList logLines() const { return window->logBox()->lines(); }

private slots:
    void init()
    {
        desktop = new ScriptedDesktop;
        QVERIFY(saveQuickSettings());
        // The editor stores its list in the settings file, which outlives a test; without this,
        // one test's commands would turn up in the next.
        IniFile(SettingsFile::path()).eraseSection("Commands");
    }

    void cleanup()
    {
        // The window goes first, while its server still runs and the desktop that answers its
        // boxes still exists.
        QVERIFY(closeWindow(window));
        server.stop();
        delete desktop;
        desktop = nullptr;
    }

    void editorWritesTheDefaultsSortedAndRewritesAfterEachChange()
    {
        TNewCommandsfrm editor;
        // Hides the inherited list: in this test the name means the editor's list box, not the
        // window's file list.
        auto *list = editor.findChild<QListWidget *>("ListBox1");
        auto *edit = editor.findChild<QLineEdit *>("Edit1");
        auto *ok = editor.findChild<QPushButton *>("OKSB");
        QCOMPARE(listWidgetTexts(list), SORTED_DEFAULTS);
        QCOMPARE(CustomCommandList().read(), SORTED_DEFAULTS); // written at once
        QVERIFY(!editor.findChild<QPushButton *>("doitsb")->isEnabled());
        QVERIFY(!edit->isEnabled() && !ok->isEnabled());

        editor.findChild<QPushButton *>("SpeedButton1")->click(); // New
        QVERIFY(edit->isEnabled() && !list->isEnabled());
        edit->setText("STAT %[What]");
        ok->click();
        QVERIFY(!edit->isEnabled() && list->isEnabled());
        QCOMPARE(list->currentItem()->text(), QString("STAT %[What]"));
        // The five defaults take 0 to 4, and STAT sorts after every SITE.
        QCOMPARE(CustomCommandList().read().indexOf("STAT %[What]"), 5);

        // Editing "HELP" into "ZZZ" moves it to the end; every key is rewritten in the new order.
        list->setCurrentRow(0);
        QCOMPARE(edit->text(), QString("HELP"));
        editor.findChild<QPushButton *>("SpeedButton3")->click(); // Edit
        edit->setText("zzz");
        ok->click();
        QCOMPARE(CustomCommandList().read().first(), QString("HELP SITE"));
        QCOMPARE(CustomCommandList().read().last(), QString("zzz"));

        // With HELP renamed away, row 0 is now HELP SITE, the entry checked for below.
        list->setCurrentRow(0);
        editor.findChild<QPushButton *>("SpeedButton2")->click(); // Delete
        QCOMPARE(listWidgetTexts(list).size(), 5);
        QVERIFY(!CustomCommandList().read().contains("HELP SITE"));
        // Five defaults, one added, one renamed and one deleted leave 5. The fallback of 0 makes a
        // missing key fail.
        QCOMPARE(IniFile(SettingsFile::path()).readInteger("Commands", "Total", 0), 5);
    }

    void submenuShowsTheDefaultsInItsOwnOrderUntilTheEditorWritesThem()
    {
        window = new TFTPfrm;
        QMenu *ncc = openMiscellaneous();
        QCOMPARE(captions(ncc), QStringList({"HELP", "HELP SITE", "SITE PSWD \"%[Old Passwd]\" \"%[New Passwd]\"",
                                             "SITE CHMOD %[Attributes] %f", "SITE INDEX %[File]"}));
        QVERIFY(!ncc->isEnabled()); // no connection
        QVERIFY(!window->action(C::QuickCommand)->isEnabled());
        QVERIFY(!QFile::exists(SettingsFile::path()) || CustomCommandList().read().isEmpty());
        // Takes the place of running the dialog: it clicks one button and returns, so the trigger
        // below does not wait for a user.
        window->setDialogRunner([](QDialog &dialog) { dialog.findChild<QPushButton *>("SpeedButton5")->click(); });
        window->action(C::NewCustomCommand)->trigger();
        QCOMPARE(captions(openMiscellaneous()), SORTED_DEFAULTS);
    }

    // One run per selected row, the prompt asked each time; the box shows the last reply's text.
    void perFileCommandRunsOncePerSelectedRow()
    {
        connectWindow();
        selectRows({"a.txt", "b c.txt"});
        // Taken in turn, one per prompt: 600 goes to a.txt, the upper row, and 640 to "b c.txt".
        desktop->inputs = {QString("600"), QString("640")};
        QVERIFY(runCustom("SITE CHMOD %[Attributes] %f"));
        QVERIFY(logLines().contains(">SITE CHMOD 600 a.txt"));
        QVERIFY(logLines().contains(">SITE CHMOD 640 b c.txt"));
        // Checked on the served files themselves: the middle digit is the group's, so 600 gives it
        // nothing and 640 gives it read.
        QVERIFY(!(QFile::permissions(served.filePath("a.txt")) & QFile::ReadGroup));
        QVERIFY(QFile::permissions(served.filePath("b c.txt")) & QFile::ReadGroup);
        // Two prompts and one closing message, although two commands were sent.
        QCOMPARE(desktop->boxes.size(), 3);
        QCOMPARE(desktop->boxes[0].text, QString("&Please enter 'Attributes':"));
        QCOMPARE(desktop->boxes[0].title, QString("Custom Command Parameter"));
        QCOMPARE(desktop->boxes.last().kind, QString("message"));
        QCOMPARE(desktop->boxes.last().text, QString()); // a one-line reply

        // A multi-line reply: its lines before the last, run together; every line logged.
        desktop->boxes.clear();
        QVERIFY(runCustom("HELP"));
        QCOMPARE(desktop->messages().size(), 1);
        // In FTP "214-" opens a multi-line reply and "214 " with a space ends it, so the closing
        // line is found in the log only.
        QVERIFY(desktop->messages().first().startsWith("214-"));
        QVERIFY(!desktop->messages().first().contains('\n'));
        QVERIFY(logLines().last().startsWith("--->214 "));
    }

    void passwordsAreAskedMaskedAndLoggedAsAsterisks()
    {
        connectWindow();
        desktop->inputs = {QString("old-secret"), QString("new-secret")};
        QVERIFY(runCustom("SITE PSWD \"%[Old Passwd]\" \"%[New Passwd]\""));
        QCOMPARE(desktop->boxes[0].kind, QString("secret input"));
        QCOMPARE(desktop->boxes[1].kind, QString("secret input"));
        // One asterisk per character: both passwords have 10.
        QVERIFY(logLines().contains(">SITE PSWD \"**********\" \"**********\""));
        // Both inputs contain "secret", so one search covers them; the login password "s3cret!"
        // does not match it.
        QVERIFY(!logLines().join('\n').contains("secret"));

        // A quick command: sent as typed, PASS logged masked.
        QVERIFY(window->action(C::QuickCommand)->isEnabled());
        desktop->inputs = {QString("PASS quick-secret")};
        QVERIFY(runToEnd(window, C::QuickCommand));
        QCOMPARE(desktop->boxes.last().kind, QString("message"));
        // "quick-secret" has 12 characters, hence 12 asterisks.
        QVERIFY(logLines().contains(">PASS ************"));
        QVERIFY(!logLines().join('\n').contains("quick-secret"));
    }

    void badTemplatesSendNothing()
    {
        connectWindow();
        CustomCommandList().write({"SITE %x", "SITE %[A]"});
        // Counted after the login, whose lines are in the log already.
        const int logged = logLines().size();
        QVERIFY(runCustom("SITE %x"));
        QCOMPARE(desktop->messages(), QStringList {"The sentence has an incorrect format"});
        // Sent as it stands, this value would end the SITE line and make DELE a command of its
        // own, which is why a.txt is looked for at the end.
        desktop->inputs = {QString("a\r\nDELE a.txt")};
        QVERIFY(runCustom("SITE %[A]"));
        QCOMPARE(desktop->messages().size(), 2);
        QVERIFY(desktop->messages().last().contains("line break"));
        QCOMPARE(logLines().size(), logged); // nothing sent
        QVERIFY(QFile::exists(served.filePath("a.txt")));
    }
};

// The moc include after this is needed because the Q_OBJECT class is defined in a .cpp file.
CORVANE_QTEST_MAIN(FTPCustomCommandsTest)
#include "tst_FTPCustomCommands.moc"
