// corvane_ftp multiput, as the project's checks call it: FILE... -- URL/..., one worker per URL.
#include <gtest/gtest.h>

#include <csignal>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include "FtpPeers.h"
#include "SocketAddress.h"
#include "TcpSocket.h"
#include "TestFiles.h"

namespace {

// An exit code of -1 means the program did not end by itself, which keeps a crash or a fatal
// signal apart from its own codes 0, 1 and 2.
struct Outcome {
    int exitCode = -1;
    QStringList lines; // standard error
};

// Runs the program to its end and collects its standard error. With interruptAfterMs at 0 or more
// it is sent SIGINT after that delay; the default of -1 sends nothing.
Outcome multiput(const QStringList &arguments, int interruptAfterMs = -1)
{
    QProcess process;
    process.start(CORVANE_FTP, QStringList{"-t", "20", "multiput"} + arguments);
    EXPECT_TRUE(process.waitForStarted());
    if (interruptAfterMs >= 0) {
        process.waitForFinished(interruptAfterMs);
        ::kill(pid_t(process.processId()), SIGINT);
    }
    EXPECT_TRUE(process.waitForFinished(30000));
    return Outcome{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
               QString::fromLocal8Bit(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts)};
}

class MultiPut : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *name : {"one.bin", "two.txt"}) {
            QFile file(m_local.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Each file is 70000 copies of the first letter of its name, so contents stored under
            // the wrong name would not match.
            file.write(QByteArray(70000, name[0]));
            m_files << file.fileName();
        }
    }

    // pyftpdlib on 127.0.0.(i+1), its URL with `password` and folder "/in/".
    QString start(int i, const QString &password = "pw")
    {
        QDir(m_served[i].path()).mkdir("in");
        const QString address = QString("127.0.0.%1").arg(i + 1);
        quint16 port = 0;
        // The server's account is always user/pw; `password` goes only into the URL, so any other
        // value gives a login that the server refuses.
        const QString error = FtpPeers::startPyftpdlibAt(m_servers[i], address, m_served[i].path(), &port, "user", "pw");
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        // The two-string arg() fills %1 and %2 in one pass, and the port then takes %3.
        return QString("ftp://user:%1@%2:%3/in/").arg(password, address).arg(port);
    }

    void expectStored(int i)
    {
        for (const QString &path : m_files)
            EXPECT_EQ(contents(m_served[i].filePath("in/" + QFileInfo(path).fileName())), contents(path));
    }

    QTemporaryDir m_local;
    QTemporaryDir m_served[3];
    // Members are destroyed in reverse order, so the server processes' objects go before the
    // folders they serve are removed.
    PeerProcess m_servers[3];
    QStringList m_files;
};

} // namespace

TEST_F(MultiPut, EveryHostStoresEveryFileOrTheExitSaysNot)
{
    const QStringList good {start(0), start(1)};
    const Outcome ok = multiput(m_files + QStringList{"--"} + good);
    EXPECT_EQ(ok.exitCode, 0) << ok.lines.join('\n').toStdString();
    expectStored(0);
    expectStored(1);
    const QString prefix = QUrl(good[0]).host() + ":" + QString::number(QUrl(good[0]).port()) + " = ";
    EXPECT_TRUE(ok.lines.contains(prefix + ">File 'two.txt' transmitted OK.")) << ok.lines.join('\n').toStdString();
    EXPECT_TRUE(ok.lines.contains(prefix + ">PASS **"));

    // One refused host is enough for exit code 1, even though the other URL is the server that has
    // just accepted the same files.
    const Outcome refused = multiput(m_files + QStringList{"--", good[0], start(2, "wrong")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.lines.filter("127.0.0.3:").filter("--NOT CONNECTED--").size(), 1);
}

TEST_F(MultiPut, CtrlCEndsAtOnceWithOne)
{
    // The system completes connections to a listening socket without any accept(), so the client
    // connects and then waits for a greeting.
    const int listening = TcpSocket::listen(*SocketAddress::parse("127.0.0.1"), 2); // never greets
    const QString silent = QString("ftp://user:pw@127.0.0.1:%1/").arg(TcpSocket::localAddress(listening)->port());
    QElapsedTimer clock;
    clock.start();
    const Outcome run = multiput(m_files + QStringList{"--", silent}, 500);
    // The code is 1 and not -1, so the program caught SIGINT and exited by itself instead of being
    // killed by it.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_LT(clock.elapsed(), 10000);
    TcpSocket::close(listening);
}

TEST_F(MultiPut, MalformedArgumentsShowTheUsage)
{
    // In turn: no separator, no files, no URLs, and a URL that is not ftp.
    for (const QStringList &arguments : {QStringList{"a.bin"}, QStringList{"--", "ftp://h/"}, QStringList{"a.bin", "--"},
                                         QStringList{"a.bin", "--", "http://127.0.0.1/"}}) {
        const Outcome run = multiput(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
    }
    // These arguments are well formed, so a missing local file gives exit code 1 and not the usage
    // code 2, and the output names the file.
    const Outcome missing = multiput({m_local.filePath("gone.bin"), "--", "ftp://u:p@127.0.0.1:1/"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.lines.join('\n').contains("gone.bin"));
}
