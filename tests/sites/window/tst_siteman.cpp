#include <memory>

#include <sys/stat.h>

#include <QDir>
#include <QTest>

#include "IniFile.h"
#include "QTestMain.h"
#include "SiteDialogDriver.h"
#include "SiteDialogTest.h"
#include "SiteFixtures.h"
#include "siteman.h"

using namespace SiteFixtures;
using Layout = SiteListFile::Layout;

// The FTP site manager: modes, buttons, keys, the file it keeps and what its callers read.
class TestSiteman : public SiteDialogTest {
    Q_OBJECT

    std::unique_ptr<TSitefrm> open()
    {
        auto dialog = std::make_unique<TSitefrm>();
        dialog->show();
        return dialog;
    }

private slots:
    void opensEmptyWithoutAFile()
    {
        auto dialog = open();
        SiteDialogDriver d(*dialog);
        QCOMPARE(d.tree()->topLevelItemCount(), 0);
        QVERIFY(!d.button("ConnectB")->isEnabled());
        QCOMPARE(dialog->siteName(), QString());
        QCOMPARE(dialog->port(), 21);
        QCOMPARE(dialog->loginType(), 0);
        QCOMPARE(dialog->transferType(), 2);
        QVERIFY(desktop->boxes.isEmpty());
        QCOMPARE(d.edit("PasswordEdit")->echoMode(), QLineEdit::Password);
    }

    void buildsTheSiteFileAndHandsTheSiteToTheCaller()
    {
        {
            auto dialog = open();
            SiteDialogDriver d(*dialog);
            d.newNode(true);
            QVERIFY(!d.edit("addressedit")->isEnabled()); // a folder has only its name
            d.set("HostEdit", "Mirrors");
            d.button("SaveB")->click();
            QCOMPARE(d.selected(), QString("Mirrors"));
            QVERIFY(!d.button("ConnectB")->isEnabled());

            d.newNode(false);
            d.set("HostEdit", "Archive");
            d.set("addressedit", "192.0.2.10");
            d.set("LoginEdit", "guest");
            d.set("remotediredit", "/pub/");
            d.group("RadioGroup2")->button(1)->click();
            d.memo()->setPlainText("weekly");
            d.button("SaveB")->click();
            QCOMPARE(d.paths(), QStringList({"Mirrors", "Mirrors/Archive"}));
            QVERIFY(d.button("ConnectB")->isEnabled());
        }
        QCOMPARE(bytes("siteman.dat"),
                 QByteArray("2\r\n-----\r\n0\r\nFolder\r\nMirrors\r\n\r\n21\r\n\r\n0\r\n\r\n\r\n0\r\n2\r\n\r\n"
                            "-----\r\n1\r\nNode\r\nArchive\r\n192.0.2.10\r\n21\r\nguest\r\n0\r\n\r\n/pub/\r\n"
                            "0\r\n1\r\nweekly\r\n-----\r\n"));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(path("siteman.dat")).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), 0600);

        auto dialog = open();
        SiteDialogDriver d(*dialog);
        QCOMPARE(d.selected(), QString("Mirrors"));
        QVERIFY(d.node("Mirrors")->isExpanded());
        QVERIFY(!d.button("ConnectB")->isEnabled());
        d.select("Mirrors/Archive");
        d.group("RadioGroup2")->button(0)->click(); // a choice made just before Connect applies
        d.button("ConnectB")->click();
        QVERIFY(!dialog->isVisible());
        QVERIFY(dialog->connectRequested());
        QCOMPARE(dialog->siteName(), QString("Archive"));
        QCOMPARE(dialog->address(), QString("192.0.2.10"));
        QCOMPARE(dialog->login(), QString("guest"));
        QCOMPARE(dialog->password(), QString());
        QCOMPARE(dialog->port(), 21);
        QCOMPARE(dialog->remoteFolder(), QString("/pub/"));
        QCOMPARE(dialog->transferType(), 0);
    }

    void modesSwitchButtonsAndKeys()
    {
        writeSites("siteman.dat", Layout::A, {{0, site("Alpha", "al", "secret")}});
        auto dialog = open();
        SiteDialogDriver d(*dialog);
        const auto browse = [&] {
            for (const char *on : {"NewB", "EditB", "DeleteB", "CancelB", "ConnectB"})
                QVERIFY2(d.button(on)->isEnabled(), on);
            for (const char *off : {"SaveB", "CAncelEB"})
                QVERIFY2(!d.button(off)->isEnabled(), off);
            QVERIFY(d.button("ConnectB")->isDefault() && !d.button("SaveB")->isDefault());
            QVERIFY(d.tree()->isEnabled());
            QVERIFY(d.edit("HostEdit")->isReadOnly() && d.edit("PortEdit")->isReadOnly());
        };
        browse();

        d.button("EditB")->click();
        for (const char *off : {"NewB", "EditB", "DeleteB", "CancelB", "ConnectB"})
            QVERIFY2(!d.button(off)->isEnabled(), off);
        QVERIFY(d.button("SaveB")->isEnabled() && d.button("CAncelEB")->isEnabled());
        QVERIFY(d.button("SaveB")->isDefault() && !d.button("ConnectB")->isDefault());
        QVERIFY(!d.tree()->isEnabled()); // the edit stays on the node it started on
        QVERIFY(!d.edit("HostEdit")->isReadOnly());

        // Escape leaves the edit, without saving and without closing.
        d.set("HostEdit", "Changed");
        QTest::keyClick(d.edit("HostEdit"), Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        browse();
        QCOMPARE(dialog->siteName(), QString("Alpha"));

        // Every way of closing is refused while editing, and leaves no request to connect.
        d.button("EditB")->click();
        dialog->reject();
        dialog->close();
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->connectRequested());
        QCOMPARE(desktop->messages(),
                 QStringList(2, "You are editing a site node. Please complete it before closing."));

        // Enter saves while editing, and connects in browse mode.
        QTest::keyClick(d.edit("LoginEdit"), Qt::Key_Return);
        browse();
        QTest::keyClick(d.tree(), Qt::Key_Return);
        QVERIFY(dialog->connectRequested());
        QVERIFY(!dialog->isVisible());
    }

    void escapeClosesInBrowseMode()
    {
        auto dialog = open();
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(!dialog->connectRequested());
    }

    void enterInCommentsSavesAndLineBreaksAreDropped()
    {
        writeSites("siteman.dat", Layout::A, {{0, site("Alpha")}});
        auto dialog = open();
        SiteDialogDriver d(*dialog);
        d.button("EditB")->click();
        d.set("HostEdit", "Al\npha");         // pasted into a single-line field
        d.set("LoginEdit", "gu\r\nest");
        d.memo()->setPlainText("first");
        d.memo()->moveCursor(QTextCursor::End);
        QTest::keyClick(d.memo(), Qt::Key_Return, Qt::ControlModifier); // a line break of its own
        d.memo()->insertPlainText("second");
        QCOMPARE(d.memo()->toPlainText(), QString("first\nsecond"));
        QTest::keyClick(d.memo(), Qt::Key_Return);
        QVERIFY(!dialog->isEditing());
        QCOMPARE(d.memo()->toPlainText(), QString("firstsecond"));
        QCOMPARE(d.paths(), QStringList({"Alpha"}));
        const SiteListFile::ReadResult read = SiteListFile(path("siteman.dat"), Layout::A).read();
        QCOMPARE(read.entries.size(), 1);
        QCOMPARE(read.entries[0].site.Comments, QString("firstsecond"));
        QCOMPARE(read.entries[0].site.Login, QString("guest"));
    }

    void newGoesIntoTheFolderOfTheSelectedSite()
    {
        writeSites("siteman.dat", Layout::A, {{0, folder("Box")}, {1, site("Inner")}, {0, site("Top")}});
        auto dialog = open();
        SiteDialogDriver d(*dialog);
        d.select("Box/Inner");
        d.newNode(false);
        QCOMPARE(d.selected(), QString("Box"));
        QCOMPARE(dialog->siteName(), QString()); // nothing of the site shown before is kept
        d.set("HostEdit", "Added");
        d.setPort("2121");
        d.button("SaveB")->click();
        QCOMPARE(d.paths(), QStringList({"Box", "Box/Added", "Box/Inner", "Top"}));

        d.select("Top");
        d.newNode(false);
        QCOMPARE(d.tree()->currentItem(), nullptr);
        d.button("CAncelEB")->click();
        QCOMPARE(d.tree()->currentItem(), nullptr);
        QVERIFY(!d.button("ConnectB")->isEnabled());
    }

    void newNodeIsWrittenLastThenSorted()
    {
        writeSites("siteman.dat", Layout::A, {{0, site("b")}, {0, site("d")}});
        auto dialog = open();
        SiteDialogDriver d(*dialog);
        d.newNode(false);
        d.set("HostEdit", "a");
        d.button("SaveB")->click();
        const SiteListFile::ReadResult read = SiteListFile(path("siteman.dat"), Layout::A).read();
        QCOMPARE(read.entries.size(), 3);
        QCOMPARE(read.entries[2].site.Name, QString("a"));
        QCOMPARE(d.paths(), QStringList({"a", "b", "d"}));

        d.select("b");
        d.button("EditB")->click();
        d.set("HostEdit", "e");
        d.button("SaveB")->click();
        QCOMPARE(d.paths(), QStringList({"a", "d", "e"}));
        QCOMPARE(d.selected(), QString("e"));
        // A renamed node is re-sorted among its siblings before the file is written.
        const SiteListFile::ReadResult renamed = SiteListFile(path("siteman.dat"), Layout::A).read();
        QCOMPARE(renamed.entries.size(), 3);
        QCOMPARE(renamed.entries[1].site.Name, QString("d"));
        QCOMPARE(renamed.entries[2].site.Name, QString("e"));
    }

    void sortsByLocaleAndCase()
    {
        const QString aUmlautB = QString::fromUtf8("\xc3\xa4" "b");
        const QStringList names = {"Beta", "beta", "Alpha", "Zulu", aUmlautB, "alpha", "ab", "10", "9"};
        QVector<SiteListFile::Entry> entries;
        for (const QString &name : names)
            entries.append({0, site(name)});
        entries.insert(3, {1, site("z-child")}); // under "Alpha"
        entries.insert(4, {1, site("a-child")});
        writeSites("siteman.dat", Layout::A, entries);
        auto dialog = open();
        SiteDialogDriver d(*dialog);
        // en_US collation: lower case before upper case (the file has them the other way round), an
        // accent after the plain letter, digits as text.
        QCOMPARE(d.paths(), QStringList({"10", "9", "ab", aUmlautB, "alpha", "Alpha", "Alpha/a-child",
                                         "Alpha/z-child", "beta", "Beta", "Zulu"}));
        QCOMPARE(d.selected(), QString("Beta")); // the first node of the file stays selected
    }

    void anonymousUsesTheEmailSetting()
    {
        IniFile(path("corvane.ini")).writeString("FTP", "Email", "me@example.org");
        writeSites("siteman.dat", Layout::A,
                   {{0, site("a-normal", "norm", "npw", 0)},
                    {0, site("b-anon", "first", "fpw", 1)},
                    {0, site("c-anon", "second", "spw", 1)}});
        auto dialog = open();
        SiteDialogDriver d(*dialog);
        QCOMPARE(dialog->login(), QString("norm"));
        d.select("b-anon");
        QCOMPARE(dialog->login(), QString("anonymous"));
        QCOMPARE(dialog->password(), QString("me@example.org"));
        // Kept as designed: from one anonymous site to another the type does not change, so the
        // second site's stored login shows.
        d.select("c-anon");
        QCOMPARE(dialog->login(), QString("second"));
        QCOMPARE(dialog->password(), QString("spw"));
        d.select("a-normal");
        QCOMPARE(dialog->login(), QString("norm"));
        QCOMPARE(dialog->password(), QString("npw"));

        d.button("EditB")->click();
        d.group("RadioGroup1")->button(1)->click();
        QCOMPARE(dialog->login(), QString("anonymous"));
        QCOMPARE(dialog->password(), QString("me@example.org"));
        d.group("RadioGroup1")->button(0)->click();
        QCOMPARE(dialog->login(), QString("anonymous"));
        QCOMPARE(dialog->loginType(), 0);
    }

    void saveRefusesWhatCannotBeKept_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        const QString range = "The port must be a number from 1 to 65535.";
        QTest::newRow("empty port") << "" << "" << range;
        QTest::newRow("port 0") << "0" << "" << range;
        QTest::newRow("port beyond 16 bits") << "70000" << "" << range;
        QTest::newRow("port beyond 32 bits") << "4294967317" << "" << range;
        QTest::newRow("a bell in the password") << "21" << "ring\x07"
                                                << "The password holds a control character (Ctrl+G) that the site "
                                                   "list cannot store. Please type the password without it.";
    }

    void saveRefusesWhatCannotBeKept()
    {
        QFETCH(QString, port);
        QFETCH(QString, password);
        QFETCH(QString, message);
        auto dialog = open();
        SiteDialogDriver d(*dialog);
        d.newNode(false);
        d.set("HostEdit", "Site");
        d.setPort(port);
        d.set("PasswordEdit", password);
        d.button("SaveB")->click();
        QCOMPARE(desktop->messages(), QStringList({message}));
        QVERIFY(dialog->isEditing());
        QCOMPARE(d.tree()->topLevelItemCount(), 0);
        QVERIFY(!QFile::exists(path("siteman.dat")));
    }

    void portFieldTakesDigitsOnly()
    {
        auto dialog = open();
        SiteDialogDriver d(*dialog);
        d.newNode(false);
        d.set("PortEdit", "");
        QTest::keyClicks(d.edit("PortEdit"), "2x1 ");
        QCOMPARE(d.edit("PortEdit")->text(), QString("21"));
        QCOMPARE(desktop->beeps, 2);
        QTest::keyClick(d.edit("PortEdit"), Qt::Key_Backspace);
        QCOMPARE(d.edit("PortEdit")->text(), QString("2"));
    }

    void deleteAsksOnceForAFolderWithSites()
    {
        writeSites("siteman.dat", Layout::A,
                   {{0, folder("Mirrors")}, {1, site("One")}, {1, site("Two")}, {0, site("Zed")}});
        auto dialog = open();
        SiteDialogDriver d(*dialog);
        d.select("Mirrors");
        desktop->answers = {false};
        d.button("DeleteB")->click();
        QCOMPARE(d.paths().size(), 4);
        desktop->answers = {true};
        d.button("DeleteB")->click();
        QCOMPARE(desktop->boxes.size(), 2);
        QCOMPARE(desktop->boxes[1].kind, QString("question"));
        QCOMPARE(desktop->boxes[1].title, QString("Corvane FTP Suite"));
        QCOMPARE(desktop->boxes[1].text, QString("Do you confirm that you want to delete 'Mirrors'?"));
        QCOMPARE(d.paths(), QStringList({"Zed"}));
        QCOMPARE(SiteListFile(path("siteman.dat"), Layout::A).read().entries.size(), 1);

        d.select("Zed");
        desktop->answers = {true};
        d.button("DeleteB")->click();
        QCOMPARE(bytes("siteman.dat"), QByteArray("0\r\n-----\r\n"));
        QVERIFY(!d.button("ConnectB")->isEnabled());
    }

    void doubleClickConnectsOnlyOnASite()
    {
        writeSites("siteman.dat", Layout::A, {{0, folder("Box")}, {1, site("Inner")}});
        auto dialog = open();
        SiteDialogDriver d(*dialog);
        QTreeWidgetItem *box = d.node("Box");
        emit d.tree()->itemDoubleClicked(box, 0);
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->connectRequested());
        d.select("Box/Inner");
        emit d.tree()->itemDoubleClicked(d.node("Box/Inner"), 0);
        QVERIFY(dialog->connectRequested());
    }

    void damagedFileKeepsWhatCouldNotBeRead()
    {
        QVector<SiteListFile::Entry> entries = {{0, site("Alpha")}, {0, site("Beta")}, {0, site("Gamma")}};
        writeSites("siteman.dat", Layout::A, entries);
        QByteArray damaged = bytes("siteman.dat");
        damaged.replace("Gamma\r\ngamma.example\r\n21\r\n", "Gamma\r\ngamma.example\r\ntwenty-one\r\n");
        writeBytes("siteman.dat", damaged);

        auto dialog = open();
        SiteDialogDriver d(*dialog);
        QCOMPARE(desktop->messages().size(), 1);
        QVERIFY(desktop->messages()[0].contains("siteman.dat.bak"));
        QVERIFY(desktop->messages()[0].contains("twenty-one"));
        QCOMPARE(d.paths(), QStringList({"Alpha", "Beta"}));
        QCOMPARE(d.tree()->currentItem(), nullptr);

        d.newNode(false);
        d.set("HostEdit", "Delta");
        d.button("SaveB")->click();
        QCOMPARE(bytes("siteman.dat.bak"), damaged);
        QCOMPARE(SiteListFile(path("siteman.dat"), Layout::A).read().entries.size(), 3);
    }

    void folderNestedTensOfThousandsDeepIsCappedNotACrash()
    {
        QVector<SiteListFile::Entry> chain;
        for (int level = 0; level < 40000; ++level)
            chain.append({level, folder(QString("f%1").arg(level))});
        writeSites("siteman.dat", Layout::A, chain);

        auto dialog = open();
        SiteDialogDriver d(*dialog);
        QCOMPARE(desktop->messages().size(), 1);
        QVERIFY2(desktop->messages()[0].contains("damaged"), qPrintable(desktop->messages()[0]));
        int levels = 0;
        for (QTreeWidgetItem *item = d.tree()->topLevelItem(0); item; item = item->child(0))
            ++levels;
        QCOMPARE(levels, SiteListFile::MAX_NESTING + 1);
    }

    void failedWriteKeepsTheChangeAndTheOldFile()
    {
        writeSites("siteman.dat", Layout::A, {{0, site("Alpha")}});
        QByteArray damaged = bytes("siteman.dat");
        damaged.replace("\r\n21\r\n", "\r\nxx\r\n");
        writeBytes("siteman.dat", damaged);
        // A folder in the way of the copy of the damaged file makes the save fail, even for root.
        QDir home(ProgramFolder::path());
        QVERIFY(home.mkpath("siteman.dat.bak/inside"));

        auto dialog = open();
        SiteDialogDriver d(*dialog);
        d.newNode(false);
        d.set("HostEdit", "Beta");
        d.button("SaveB")->click();
        QCOMPARE(desktop->messages().size(), 2);
        QVERIFY(desktop->messages()[1].contains("The sites were not saved"));
        QVERIFY(!dialog->isEditing());
        QCOMPARE(d.paths(), QStringList({"Beta"}));
        QCOMPARE(bytes("siteman.dat"), damaged);
        QDir(home.filePath("siteman.dat.bak")).removeRecursively();
    }
};

CORVANE_QTEST_MAIN(TestSiteman)
#include "tst_siteman.moc"
