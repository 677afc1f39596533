/*
 * Checks that the help command turns an old .hlp name and a topic into the address of an .html
 * page and opens it. The pages come from HELP_PAGES_DIR and are copied beside the program for the
 * length of a test, while ScriptedDesktop notes addresses and messages instead of showing them.
 * Each test removes its page before comparing results, because a failed check returns at once and
 * would leave the file behind.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

#include "ProgramFolder.h"
#include "QTestMain.h"
#include "ScriptedDesktop.h"

namespace {

// Empty when the page cannot be opened, which then fails the caller's search for a title.
QByteArray shippedPage(const QString &name)
{
    QFile file(QDir(HELP_PAGES_DIR).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The help pages the windows open: one per tool, beside the program, found by the help command.
class HelpTest : public QObject {
    Q_OBJECT

private slots:
    // Some windows share a page: Ping and Traceroute both use PingHelp.hlp, and only the topic
    // tells them apart.
    void everyWindowsHelpFileIsShipped_data()
    {
        QTest::addColumn<QString>("helpFile");
        QTest::addColumn<QString>("topic");
        QTest::newRow("main window") << "corvaneftp.hlp" << "";
        QTest::newRow("DNS") << "corvaneftp.hlp" << "whatip";
        QTest::newRow("FTP") << "FTPHelp.hlp" << "";
        QTest::newRow("Telnet") << "TelnetHelp.hlp" << "";
        QTest::newRow("Ping") << "PingHelp.hlp" << "";
        QTest::newRow("Traceroute") << "PingHelp.hlp" << "Traceroute";
        QTest::newRow("Finger") << "FingerHelp.hlp" << "";
        QTest::newRow("Whois") << "WhoisHelp.hlp" << "";
        QTest::newRow("TFTP") << "TFTPHelp.hlp" << "";
    }

    void everyWindowsHelpFileIsShipped()
    {
        QFETCH(QString, helpFile);
        QFETCH(QString, topic);
        // Cuts the four characters of ".hlp", so FTPHelp.hlp becomes FTPHelp.html.
        const QString page = helpFile.chopped(4) + ".html";
        const QByteArray text = shippedPage(page);
        QVERIFY2(text.contains("<title>") && text.contains("<h1>"), qPrintable(page));
        // The topic is opened as a fragment, so the page needs an element with that id or the
        // browser would stay at the top.
        if (!topic.isEmpty())
            QVERIFY2(text.contains("id=\"" + topic.toUtf8() + "\""), qPrintable(topic));

        ScriptedDesktop desktop;
        // QFile::copy() refuses to overwrite, so a page left over from one row would fail the next
        // row that uses it, as with the two rows for corvaneftp.hlp.
        QVERIFY(QFile::copy(QDir(HELP_PAGES_DIR).filePath(page), ProgramFolder::filePath(page)));
        desktop.help(nullptr, helpFile, topic);
        QFile::remove(ProgramFolder::filePath(page));
        QCOMPARE(desktop.messages(), QStringList());
        QCOMPARE(desktop.openedUrls.size(), 1);
        const QUrl opened(desktop.openedUrls.first());
        QCOMPARE(opened.toLocalFile(), ProgramFolder::filePath(page));
        // For the Traceroute row the address ends in #Traceroute; a row without a topic must have
        // no fragment.
        QCOMPARE(opened.fragment(), topic);
    }

    void aPageBesideTheProgramIsFoundWhenTheProgramFolderIsElsewhere()
    {
        // Named for this process alone: tests run in parallel from the same folder.
        const QString name = QString("HelpTest%1").arg(QCoreApplication::applicationPid());
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name + ".html");
        QFile page(beside);
        QVERIFY(page.open(QIODevice::WriteOnly));
        // Closed while still empty: the file only has to exist to be found.
        page.close();
        ScriptedDesktop desktop;
        desktop.help(nullptr, name + ".hlp");
        QFile::remove(beside);
        QCOMPARE(desktop.openedUrls, QStringList({QUrl::fromLocalFile(beside).toString()}));

        desktop.help(nullptr, name + ".hlp");
        QCOMPARE(desktop.messages().size(), 1); // missing everywhere: said so
    }

    void aPageTheDesktopCannotShowIsNamedInAMessage()
    {
        const QString page = ProgramFolder::filePath("FTPHelp.html");
        QVERIFY(QFile::copy(QDir(HELP_PAGES_DIR).filePath("FTPHelp.html"), page));
        ScriptedDesktop desktop;
        // The desktop now refuses to open addresses. The attempt is still noted, so one address
        // and one message are expected.
        desktop.urlsOpen = false;
        desktop.help(nullptr, "FTPHelp.hlp");
        QFile::remove(page);
        QCOMPARE(desktop.openedUrls.size(), 1);
        QCOMPARE(desktop.messages().size(), 1);
        QVERIFY2(desktop.messages().first().contains(page), qPrintable(desktop.messages().first()));
    }
};

// The test class is declared in a .cpp file, so its generated meta-object code has to be included
// here, after the class.
CORVANE_QTEST_MAIN(HelpTest)
#include "tst_help.moc"
