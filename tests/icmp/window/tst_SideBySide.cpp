#include <cstdlib>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPlainTextEdit>
#include <QAction>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoro/QCoroTask>

#include "FTP.h"
#include "FileListView.h"
#include "FingerdPeer.h"
#include "FtpPeers.h"
#include "FtpSettings.h"
#include "InNamespace.h"
#include "NetnsLab.h"
#include "QueryWindowDriver.h"
#include "ScriptedDesktop.h"
#include "ScriptedQueryPeer.h"
#include "Whois.h"
#include "finger.h"
#include "ping.h"

namespace {

bool waitUntil(const std::function<bool()> &done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

QString paneText(QueryWindow &window)
{
    return window.findChild<QPlainTextEdit *>("terminal")->toPlainText();
}

void usePort(QueryWindow &window, int port)
{
    window.findChild<QSpinBox *>("SpinEdit1")->setValue(port);
    window.SpinEdit1Exit();
}

} // namespace

// Four windows wait at once, each on its own peer: a Ping to a host that never answers, a Whois
// query whose server holds the rest of its reply, an FTP window listing a folder of pyftpdlib, and a
// Finger query to fingerd started last. Each ends when its own answer comes: the Ping's long wait
// holds neither the listing nor a query's reply, and the query that started first is not held behind
// the ones started after it.
TEST(SideBySide, APingThatGetsNoAnswerHoldsNoQueryWindow)
{
    NetnsLab lab;
    if (!lab.usable())
        GTEST_SKIP() << "network namespace test skipped: " << lab.whyNot().toStdString();
    if (const QString missing = FingerdPeer::unavailable(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const QString silence = "ip netns exec " + lab.targetName() + " sysctl -qw net.ipv4.icmp_echo_ignore_all=1";
    ASSERT_EQ(std::system(silence.toLocal8Bit().constData()), 0);
    // The peers listen on the client namespace's own loopback.
    InNamespace inClient(lab.clientName());
    ASSERT_TRUE(inClient.ok());
    FingerdPeer fingerd;
    ASSERT_EQ(fingerd.start(), QString());
    ScriptedQueryPeer whoisServer;
    whoisServer.send("first part\r\n").gate().send("second part\r\n");
    const quint16 whoisPort = whoisServer.start();
    ScriptedDesktop desktop;

    TWhoisfrm whois;
    usePort(whois, whoisPort);
    QueryWindowDriver whoisDriver(whois);
    whoisDriver.text = "example.com";
    QCoro::Task<> whoisQuery = whois.QuickSBClick();
    ASSERT_TRUE(waitUntil([&] { return paneText(whois).contains("first part"); }));

    TPingfrm ping;
    ping.findChild<QTimer *>("Timer")->setInterval(20);
    ping.findChild<QSpinBox *>("SpinEdit2")->setValue(60000);
    desktop.inputs.push_back("10.77.2.2"); // the lab's target, told to ignore echo requests
    ping.QuickSBClick();
    ASSERT_TRUE(waitUntil([&] { return ping.isWaiting(); }));

    QTemporaryDir served;
    for (const char *name : {"one.txt", "two.txt", "three.txt"})
        QFile(served.filePath(name)).open(QIODevice::WriteOnly);
    PeerProcess ftpServer;
    quint16 ftpPort = 0;
    ASSERT_EQ(FtpPeers::startPyftpdlib(ftpServer, served.path(), &ftpPort), QString());
    FtpSettings settings;
    settings.showWelcome = false;
    ASSERT_TRUE(settings.save());
    TFTPfrm ftp;
    TFTPfrm::ConnectRequest request;
    request.host = "127.0.0.1";
    request.login = "anonymous";
    request.password = "guest@example.com";
    request.port = QString::number(ftpPort);
    ASSERT_TRUE(QCoro::waitFor(ftp.connectar(request)));
    ftp.action(FtpCommand::Refresh)->trigger();
    ASSERT_TRUE(waitUntil([&] { return !ftp.isBusy(); }));
    EXPECT_EQ(ftp.findChild<FileListView *>("List")->itemCount(), 3);
    EXPECT_TRUE(ping.isWaiting()) << "the listing ended while the ping still waited";

    TFingerfrm finger;
    usePort(finger, fingerd.port());
    QueryWindowDriver fingerDriver(finger);
    fingerDriver.text = "root";
    QCoro::waitFor(finger.QuickSBClick());
    EXPECT_TRUE(paneText(finger).startsWith("Login: root")) << paneText(finger).toStdString();
    EXPECT_TRUE(whois.isBusy()) << "the Whois server still holds its reply";

    whoisServer.openGate();
    ASSERT_TRUE(waitUntil([&] { return !whois.isBusy(); }));
    EXPECT_EQ(paneText(whois), "first part\nsecond part\n");
    EXPECT_TRUE(ping.isWaiting()) << "the ping's wait went on all along";
    EXPECT_TRUE(ping.rows().isEmpty());
    EXPECT_TRUE(desktop.messages().isEmpty()) << desktop.messages().join('|').toStdString();

    ping.QuitSBClick();
    EXPECT_TRUE(waitUntil([&] { return !ping.isWaiting(); }));
}
