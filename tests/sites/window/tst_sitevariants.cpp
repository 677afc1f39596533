#include <functional>
#include <memory>

#include <sys/stat.h>

#include <QTest>

#include "QTestMain.h"
#include "SiteDialogDriver.h"
#include "SiteDialogTest.h"
#include "SiteFixtures.h"
#include "fingersiteman.h"
#include "pingsiteman.h"
#include "siteman.h"
#include "telnetsiteman.h"
#include "Whoissiteman.h"

using namespace SiteFixtures;
using Layout = SiteListFile::Layout;

namespace {

struct Variant {
    const char *name;
    std::function<TSitefrm *()> make;
    QString caption;
    QString file;
    Layout layout;
    const char *portField;
    QString portLabel;
    int defaultPort;
    QString loginLabel; // empty: no login field
    bool password;
    bool remoteFolder;
    int defaultLoginType; // -1: no login-type group
    QString deleteTitle;
    QStringList chooser; // caption, group, folder item, site item
};

const QString FOLDER_ITEM = "Create a New &Folder";
const QString SITE_ITEM = "Create a New &Site";

const Variant VARIANTS[] = {
    {"ftp", [] { return new TSitefrm; }, "Site Manager", "siteman.dat", Layout::A, "PortEdit", "P&ort:", 21,
     "&Login:", true, true, 0, "Corvane FTP Suite", {"New FTP Site", "&New FTP Site", FOLDER_ITEM, SITE_ITEM}},
    {"telnet", [] { return new TTelnetSitefrm; }, "Telnet Site Manager", "telnetman.dat", Layout::A, "SpinEdit1",
     "&Port:", 23, "&Login:", true, false, 1, "Corvane FTP Suite",
     {"New Telnet Site", "&New Telnet Site", FOLDER_ITEM, SITE_ITEM}},
    {"ping", [] { return new TPingSitemanfrm; }, "Ping Site Manager", "pingman.dat", Layout::B, "PortEdit", "&TTL:",
     255, "", false, false, -1, "Corvane FTP",
     {"New Ping Site", "&New Ping Site", "New Ping &Folder", "New Ping &Site"}},
    {"finger", [] { return new TFingerSitemanfrm; }, "Finger Site Manager", "fingerman.dat", Layout::B, "PortEdit",
     "P&ort:", 79, "&User to Finger :", false, false, -1, "Corvane FTP Suite",
     {"New Finger Site", "&New Finger Site", "New Finger &Folder", "New Finger &Site"}},
    {"whois", [] { return new Twhoissitemanfrm; }, "Whois Site Manager", "Whoisman.dat", Layout::B, "PortEdit",
     "P&ort:", 43, "Command &Line:", false, false, -1, "Corvane FTP Suite",
     {"New Whois Site", "&New Whois Site", "New Whois &Folder", "New Whois &Site"}},
};

const Variant &variant(const char *name)
{
    for (const Variant &v : VARIANTS) {
        if (qstrcmp(v.name, name) == 0)
            return v;
    }
    qFatal("no variant %s", name);
}

int fileMode(const QString &name)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path(name)).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

} // namespace

// The five site managers: one dialog, five profiles, and the few rules in which they differ.
class TestSiteVariants : public SiteDialogTest {
    Q_OBJECT

    std::unique_ptr<TSitefrm> open(const Variant &v)
    {
        std::unique_ptr<TSitefrm> dialog(v.make());
        dialog->show();
        return dialog;
    }

private slots:
    void eachProfile_data()
    {
        QTest::addColumn<QString>("name");
        for (const Variant &v : VARIANTS)
            QTest::newRow(v.name) << QString(v.name);
    }

    void eachProfile()
    {
        QFETCH(QString, name);
        const Variant &v = variant(qPrintable(name));
        auto dialog = open(v);
        SiteDialogDriver d(*dialog);
        QCOMPARE(dialog->windowTitle(), v.caption);
        QWidget *port = d.find<QWidget>(v.portField);
        QVERIFY(port);
        QCOMPARE(d.labelOf(port), v.portLabel);
        QCOMPARE(bool(d.edit("LoginEdit")), !v.loginLabel.isEmpty());
        if (!v.loginLabel.isEmpty())
            QCOMPARE(d.labelOf(d.edit("LoginEdit")), v.loginLabel);
        QCOMPARE(bool(d.edit("PasswordEdit")), v.password);
        QCOMPARE(bool(d.edit("remotediredit")), v.remoteFolder);
        QCOMPARE(bool(d.group("RadioGroup2")), v.remoteFolder);
        QCOMPARE(bool(d.group("RadioGroup1")), v.defaultLoginType >= 0);

        QStringList chooser;
        d.newNode(false, &chooser);
        QCOMPARE(chooser, v.chooser);
        QCOMPARE(dialog->port(), v.defaultPort);
        if (v.defaultLoginType >= 0)
            QCOMPARE(dialog->loginType(), v.defaultLoginType);
        d.set("HostEdit", "Site");
        d.set("addressedit", "127.0.0.1");
        if (!v.loginLabel.isEmpty())
            d.set("LoginEdit", "who");
        if (v.password)
            d.set("PasswordEdit", "pw");
        if (v.remoteFolder)
            d.set("remotediredit", "/pub/");
        d.memo()->setPlainText("note");
        d.button("SaveB")->click();
        QVERIFY(!dialog->isEditing());

        const SiteListFile::ReadResult read = SiteListFile(path(v.file), v.layout).read();
        QCOMPARE(read.entries.size(), 1);
        TSiteRec expected;
        expected.Name = "Site";
        expected.Address = "127.0.0.1";
        expected.Port = v.defaultPort;
        expected.Login = v.loginLabel.isEmpty() ? QString() : "who";
        expected.Password = v.password ? "pw" : "";
        expected.RemoteFolder = v.remoteFolder ? "/pub/" : "";
        expected.TransferType = v.remoteFolder ? 2 : 0;
        expected.LoginType = v.defaultLoginType == 1 ? 1 : 0;
        expected.Comments = "note";
        QCOMPARE(read.entries[0].site, expected);
        if (v.layout == Layout::A)
            QCOMPARE(fileMode(v.file), 0600);

        d.select("Site");
        d.button("DeleteB")->click(); // answered No
        QCOMPARE(desktop->boxes.size(), 1);
        QCOMPARE(desktop->boxes[0].title, v.deleteTitle);
        QCOMPARE(d.paths(), QStringList({"Site"}));

        // What the tool window reads once the dialog has closed.
        d.button("ConnectB")->click();
        QVERIFY(!dialog->isVisible());
        QVERIFY(dialog->connectRequested());
        QCOMPARE(dialog->siteName(), QString("Site"));
        QCOMPARE(dialog->address(), QString("127.0.0.1"));
        QCOMPARE(dialog->port(), v.defaultPort);
        QCOMPARE(dialog->login(), expected.Login);
        QCOMPARE(dialog->password(), expected.Password);
        QCOMPARE(dialog->remoteFolder(), expected.RemoteFolder);
    }

    void telnetSitesAreTypedByHandUnlessSaidOtherwise()
    {
        auto dialog = open(variant("telnet"));
        SiteDialogDriver d(*dialog);
        QVERIFY(d.find<QSpinBox>("SpinEdit1")->isReadOnly()); // from the moment the dialog opens
        d.newNode(false);
        QCOMPARE(dialog->loginType(), 1);
        QCOMPARE(dialog->login(), QString());
        d.group("RadioGroup1")->button(0)->click();
        d.set("LoginEdit", "root");
        d.set("PasswordEdit", "toor");
        d.group("RadioGroup1")->button(1)->click();
        QCOMPARE(dialog->login(), QString());
        QCOMPARE(dialog->password(), QString());
    }

    void telnetRebuildsItsTreeFromTheFileAfterSave()
    {
        writeSites("telnetman.dat", Layout::A,
                   {{0, site("b", "u", "p", 0, 23)}, {0, site("a", "u", "p", 0, 23)}, {0, site("c", "u", "p", 0, 23)}});
        auto dialog = open(variant("telnet"));
        SiteDialogDriver d(*dialog);
        QCOMPARE(d.paths(), QStringList({"a", "b", "c"}));
        d.select("c");
        d.button("EditB")->click();
        d.memo()->setPlainText("edited");
        d.button("SaveB")->click();
        // Kept as designed: the file's first node is shown after Save, not the node saved.
        QCOMPARE(d.selected(), QString("a"));
        QVERIFY(d.button("ConnectB")->isEnabled());

        // A renamed node is written in its sorted place, so the rebuilt tree starts with "b".
        d.button("EditB")->click();
        d.set("HostEdit", "d");
        d.button("SaveB")->click();
        QCOMPARE(d.paths(), QStringList({"b", "c", "d"}));
        QCOMPARE(d.selected(), QString("b"));

        d.newNode(true);
        d.set("HostEdit", "0-folder");
        d.setPort("99");
        d.button("SaveB")->click();
        QCOMPARE(d.paths(), QStringList({"b", "c", "d", "0-folder"})); // unsorted until reopened
        d.select("0-folder");
        QCOMPARE(dialog->port(), 0); // a folder's port is written as 0
        QCOMPARE(SiteListFile(path("telnetman.dat"), Layout::A).read().entries[3].site.Port, 0);
    }

    void portAndTtlRanges_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("kept");
        QTest::newRow("telnet 0") << "telnet" << "0" << false;
        QTest::newRow("telnet empty") << "telnet" << "" << false;
        QTest::newRow("telnet 65535") << "telnet" << "65535" << true;
        QTest::newRow("telnet 65536") << "telnet" << "65536" << false;
        QTest::newRow("ping 1") << "ping" << "1" << true;
        QTest::newRow("ping 0") << "ping" << "0" << false;
        QTest::newRow("ping 256") << "ping" << "256" << false;
        QTest::newRow("whois 43") << "whois" << "43" << true;
        QTest::newRow("finger empty") << "finger" << "" << false;
    }

    void portAndTtlRanges()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, kept);
        auto dialog = open(variant(qPrintable(name)));
        SiteDialogDriver d(*dialog);
        d.newNode(false);
        d.set("HostEdit", "Site");
        d.setPort(value);
        d.button("SaveB")->click();
        QCOMPARE(!dialog->isEditing(), kept);
        if (kept) {
            QVERIFY(desktop->boxes.isEmpty());
            QCOMPARE(dialog->port(), value.toInt());
        } else {
            const QString expected = name == "ping" ? "The TTL must be a number from 1 to 255."
                                                    : "The port must be a number from 1 to 65535.";
            QCOMPARE(desktop->messages(), QStringList({expected}));
        }
    }

    void fieldsOfASavedFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabledAfterSave");
        QTest::newRow("ftp") << "ftp" << true;
        QTest::newRow("ping") << "ping" << true;
        // Kept as designed: Finger and Whois leave a saved folder's fields disabled.
        QTest::newRow("finger") << "finger" << false;
        QTest::newRow("whois") << "whois" << false;
    }

    void fieldsOfASavedFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, enabledAfterSave);
        const Variant &v = variant(qPrintable(name));
        writeSites(v.file, v.layout, {{0, folder("Box", v.defaultPort)}, {1, site("Inner", "", "", 0, v.defaultPort)}});
        auto dialog = open(v);
        SiteDialogDriver d(*dialog);
        d.select("Box");
        d.button("EditB")->click();
        QVERIFY(!d.edit("addressedit")->isEnabled());
        QVERIFY(!d.memo()->isEnabled());
        d.set("HostEdit", "Crate");
        d.button("SaveB")->click();
        QCOMPARE(d.paths(), QStringList({"Crate", "Crate/Inner"}));
        QCOMPARE(d.edit("addressedit")->isEnabled(), enabledAfterSave);
        QVERIFY(!d.button("ConnectB")->isEnabled());
        d.select("Crate/Inner");
        QVERIFY(d.edit("addressedit")->isEnabled());
        QVERIFY(d.button("ConnectB")->isEnabled());
    }

    void queryCallersReadAddressAndLoginField()
    {
        writeSites("Whoisman.dat", Layout::B, {{0, site("Registry", "example.org", "", 0, 43)}});
        auto dialog = open(variant("whois"));
        SiteDialogDriver d(*dialog);
        d.button("ConnectB")->click();
        QVERIFY(dialog->connectRequested());
        QCOMPARE(dialog->address(), QString("registry.example"));
        QCOMPARE(dialog->login(), QString("example.org"));
    }
};

CORVANE_QTEST_MAIN(TestSiteVariants)
#include "tst_sitevariants.moc"
