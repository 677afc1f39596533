// Two FTP windows at once: one lists a real server's folder while the other waits on a server that
// never greets. Each window's work ends when its own server answers, whichever wait began first.
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include "FTP.h"
#include "FileListView.h"
#include "FtpPeers.h"
#include "FtpSettings.h"
#include "FtpWindowRun.h"
#include "QTestMain.h"
#include "ScriptedDesktop.h"
#include "SocketAddress.h"
#include "TcpSocket.h"

namespace {

using C = FtpCommand;

constexpr int FILES = 300;
constexpr int TIME_OUT_SECONDS = 60; // far beyond the few seconds a listing takes

TFTPfrm::ConnectRequest requestFor(quint16 port)
{
    TFTPfrm::ConnectRequest request;
    request.host = "127.0.0.1";
    request.login = "anonymous";
    request.password = "guest@example.com";
    request.port = QString::number(port);
    return request;
}

} // namespace

class FTPSideBySideTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_served;
    PeerProcess m_server;
    quint16 m_port = 0;
    int m_silent = -1; // listens, accepts nothing, sends nothing
    quint16 m_silentPort = 0;

private slots:
    void initTestCase()
    {
        for (int i = 0; i < FILES; ++i) {
            QFile file(m_served.filePath(QString("file%1.txt").arg(i)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString failure = FtpPeers::startPyftpdlib(m_server, m_served.path(), &m_port);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        m_silent = TcpSocket::listen(SocketAddress(0x7F000001, 0));
        QVERIFY(m_silent >= 0);
        m_silentPort = TcpSocket::localAddress(m_silent)->port();
        FtpSettings settings;
        settings.cxTOut = settings.txTOut = settings.rxTOut = TIME_OUT_SECONDS;
        settings.cxRT = 1;
        settings.showWelcome = false;
        QVERIFY(settings.save());
    }

    void cleanupTestCase() { TcpSocket::close(m_silent); }

    void aListingEndsWhileAnotherWindowWaitsOnASilentServer_data()
    {
        QTest::addColumn<bool>("silentFirst");
        QTest::newRow("listing first") << false;
        QTest::newRow("silent server first") << true;
    }

    void aListingEndsWhileAnotherWindowWaitsOnASilentServer()
    {
        QFETCH(bool, silentFirst);
        ScriptedDesktop desktop;
        QPointer<TFTPfrm> lister = new TFTPfrm;
        QPointer<TFTPfrm> waiter = new TFTPfrm;
        QVERIFY(QCoro::waitFor(lister->connectar(requestFor(m_port))));

        if (silentFirst)
            waiter->connectar(requestFor(m_silentPort));
        lister->action(C::Refresh)->trigger();
        if (!silentFirst)
            waiter->connectar(requestFor(m_silentPort));
        QVERIFY(waiter->isBusy());

        QTRY_VERIFY_WITH_TIMEOUT(!lister->isBusy(), 20000);
        QCOMPARE(lister->findChild<FileListView *>("List")->itemCount(), FILES);
        QVERIFY(waiter->isBusy()); // still waiting for a greeting, and holding nothing of the other
        QVERIFY(runToEnd(lister, C::SystemProperties, 20000)); // the next command, meanwhile
        QVERIFY(waiter->isBusy());

        waiter->AbortSBClick();
        QTRY_VERIFY(!waiter->isBusy());
        QVERIFY(waiter->connections().isEmpty());
        delete waiter;
        delete lister;
    }
};

CORVANE_QTEST_MAIN(FTPSideBySideTest)
#include "tst_FTPSideBySide.moc"
