// File transfers against real FTP servers on loopback: pyftpdlib (unprivileged) and vsftpd (as
// root, on 127.0.0.5). A transfer broken in the middle and resumed gives the same bytes; TYPE A
// converts line ends both ways.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include "EngineLog.h"
#include <QCoro/QCoroTask>

#include "FtpEngine.h"
#include "FtpLogin.h"
#include "FtpPeers.h"
#include "FtpTransfer.h"
#include "RestFile.h"
#include "TestFiles.h"

namespace {

using Outcome = FtpTransfer::Outcome;
// The tests move 64 MiB, so a break soon after the first 1 MiB leaves most of the file for the
// resumed attempt.
constexpr qint64 BREAK_AFTER = 1024 * 1024;

// A linear congruential generator with a fixed seed, so each run gets the same bytes. The unsigned
// state wraps modulo 2^32 by design, and the top byte is used because the low bits of such a
// generator repeat quickly. The first step gives 87628868, whose top byte is 5.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 12345;
    for (int i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

enum class Server { Pyftpdlib, Vsftpd };

// A logged-in session on one of the servers; remote paths go to its writable folder "up".
class TransferServer : public ::testing::TestWithParam<Server> {
protected:
    void SetUp() override
    {
        QFile::remove(RestFile::defaultPath());
        QFile::setPermissions(m_root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                 | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        QDir(m_root.path()).mkdir("up");
        QFile::setPermissions(m_root.filePath("up"), QFileDevice::Permissions(0x7777));
        m_engine.setTimeouts(10, 10, 10);
        startAndLogIn();
    }

    // The server started (again) and a session logged in to it, in its login folder.
    void startAndLogIn()
    {
        quint16 port = 0;
        QString error;
        if (GetParam() == Server::Pyftpdlib) {
            error = FtpPeers::startPyftpdlib(m_server, m_root.path(), &port, "tester", "s3cret!");
        } else {
            QString skip;
            error = FtpPeers::startVsftpd(m_server, m_address, m_root.path(), m_config.path(), &port, &skip, true);
            if (!skip.isEmpty())
                GTEST_SKIP() << skip.toStdString();
        }
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        FtpLogin login(m_engine, [this](const QString &line) { m_log.lines << line; });
        const bool anonymous = GetParam() == Server::Vsftpd;
        m_session = QCoro::waitFor(login.logIn(m_address, port, anonymous ? "anonymous" : "tester", "s3cret!"));
        ASSERT_TRUE(m_session.ok()) << m_log.lines.join('\n').toStdString();
        ASSERT_TRUE(QCoro::waitFor(login.openLoginFolder(m_session)));
    }

    QString remoteFile(const QString &name) const { return m_root.filePath("up/" + name); }
    Outcome get(const QByteArray &remote, const QString &local)
    {
        return QCoro::waitFor(m_transfer.fesGET(m_session.socket, remote, local, m_session.serverAddress));
    }
    Outcome put(const QString &local, const QByteArray &remote)
    {
        return QCoro::waitFor(m_transfer.fesPUT(m_session.socket, local, remote, m_session.serverAddress));
    }
    // Breaks the transfer under way once `moved()` has passed BREAK_AFTER: Abort, or by default the
    // server killed.
    void breakWhen(std::function<qint64()> moved, std::function<void()> breaking = {})
    {
        auto *watch = new QTimer(&m_transfer);
        if (!breaking)
            breaking = [this] { m_engine.abort(); };
        QObject::connect(watch, &QTimer::timeout, watch, [watch, moved, breaking] {
            if (moved() > BREAK_AFTER) {
                breaking();
                watch->deleteLater();
            }
        });
        watch->start(0);
    }
    void resumeWhenAsked(QStringList *asked)
    {
        m_transfer.setSmartResumeRequest([asked](QString path) -> QCoro::Task<FtpTransfer::ResumeChoice> {
            *asked << path;
            co_return FtpTransfer::ResumeChoice::Resume;
        });
    }

    // GetParam() may be used in a member initialiser, as the framework sets the parameter before
    // it constructs the fixture.
    QString m_address = GetParam() == Server::Pyftpdlib ? "127.0.0.1" : "127.0.0.5";
    QTemporaryDir m_root;
    QTemporaryDir m_config;
    QTemporaryDir m_local;
    // Declared after the folders it serves, so it is destroyed before they are removed. In the
    // same way m_engine comes before the log and the transfer that refer to it.
    PeerProcess m_server;
    FtpEngine m_engine;
    EngineLog m_log {m_engine};
    FtpTransfer m_transfer {m_engine};
    FtpLogin::Outcome m_session;
};

std::string serverName(const ::testing::TestParamInfo<Server> &info)
{
    return info.param == Server::Pyftpdlib ? "Pyftpdlib" : "Vsftpd";
}

} // namespace

// The probe after login asks in TYPE I (pyftpdlib refuses REST in TYPE A) and goes back to TYPE A.
TEST_P(TransferServer, RestProbeAfterLogin)
{
    // Sets aside the lines of the login in SetUp(), so that the TYPE commands matched below are
    // those of this probe alone.
    m_log.take();
    EXPECT_TRUE(QCoro::waitFor(FtpLogin::ComprobarREST(m_engine, m_session.socket,
                                                       [this](const QString &line) { m_log.lines << line; })));
    const QStringList lines = m_log.take();
    EXPECT_TRUE(lines.contains("-This Server can resume broken downloads.")) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression("^>TYPE ")), QStringList({">TYPE I", ">TYPE A"}));
}

TEST_P(TransferServer, BrokenDownloadResumesToTheSameBytes)
{
    const QByteArray payload = randomBytes(64 * 1024 * 1024); // large enough to be broken in the middle under load
    writeFile(remoteFile("big.bin"), payload);
    const QString local = m_local.filePath("big.bin");
    QCoro::waitFor(m_transfer.SeleccionaTYPE(m_session.socket, FtpTransfer::Mode::Binary, local));

    breakWhen([local] { return QFileInfo(local).size(); });
    EXPECT_EQ(get("/up/big.bin", local), Outcome::Cancelled);
    const QList<RestFile::Record> records = RestFile().records();
    ASSERT_EQ(records.size(), 1) << m_log.lines.join('\n').toStdString();
    EXPECT_GT(records[0].marker, BREAK_AFTER);
    EXPECT_LT(records[0].marker, payload.size());

    m_engine.clearCancel();
    QStringList asked;
    resumeWhenAsked(&asked);
    EXPECT_EQ(get("/up/big.bin", local), Outcome::Transferred) << m_log.lines.join('\n').toStdString();
    EXPECT_EQ(asked, QStringList {local});
    EXPECT_TRUE(m_log.lines.contains(QString(">REST %1").arg(records[0].marker)));
    EXPECT_TRUE(contents(local) == payload);
    EXPECT_TRUE(RestFile().records().isEmpty());
}

// The server dies in the middle of a download: the record names the server (its connection is gone
// by the time the record is written), so the next download from the restarted server offers Smart
// Resume and ends with the same bytes.
TEST_P(TransferServer, DownloadBrokenByTheServerResumesAfterARestart)
{
    const QByteArray payload = randomBytes(64 * 1024 * 1024);
    writeFile(remoteFile("big.bin"), payload);
    const QString local = m_local.filePath("big.bin");
    QCoro::waitFor(m_transfer.SeleccionaTYPE(m_session.socket, FtpTransfer::Mode::Binary, local));

    // As the window does: a connection the server closed is closed at once (DesConnecta).
    QObject::connect(&m_engine, &FtpEngine::connectionClosed, &m_engine, &FtpEngine::closeSocket);
    breakWhen([local] { return QFileInfo(local).size(); }, [this] { m_server.kill(); });
    EXPECT_NE(get("/up/big.bin", local), Outcome::Transferred);
    const QList<RestFile::Record> records = RestFile().records();
    ASSERT_EQ(records.size(), 1) << m_log.lines.join('\n').toStdString();
    EXPECT_EQ(records[0].ip, m_session.serverAddress);
    EXPECT_GT(records[0].marker, BREAK_AFTER);

    m_engine.clearCancel();
    startAndLogIn();
    QCoro::waitFor(m_transfer.SeleccionaTYPE(m_session.socket, FtpTransfer::Mode::Binary, local));
    QStringList asked;
    resumeWhenAsked(&asked);
    EXPECT_EQ(get("/up/big.bin", local), Outcome::Transferred) << m_log.lines.join('\n').toStdString();
    EXPECT_EQ(asked, QStringList {local});
    EXPECT_TRUE(contents(local) == payload);
}

// reget over a local file longer than the server's: no resume past the end, the whole file instead.
TEST_P(TransferServer, ResumeFromALongerLocalFileTransfersTheWholeFile)
{
    const QByteArray payload = randomBytes(100000);
    writeFile(remoteFile("short.bin"), payload);
    const QString local = m_local.filePath("short.bin");
    writeFile(local, payload + randomBytes(5000));
    QCoro::waitFor(m_transfer.SeleccionaTYPE(m_session.socket, FtpTransfer::Mode::Binary, local));
    m_transfer.setResumeFromPartial(true);
    EXPECT_EQ(get("/up/short.bin", local), Outcome::Transferred) << m_log.lines.join('\n').toStdString();
    EXPECT_TRUE(contents(local) == payload);
}

TEST_P(TransferServer, BrokenUploadResumesToTheSameBytes)
{
    const QByteArray payload = randomBytes(64 * 1024 * 1024); // large enough to be broken in the middle under load
    const QString local = m_local.filePath("big.bin");
    writeFile(local, payload);
    const QString stored = remoteFile("big.bin");
    QCoro::waitFor(m_transfer.SeleccionaTYPE(m_session.socket, FtpTransfer::Mode::Binary, local));

    // Progress is measured on the server's stored file, since bytes sent by this side may still be
    // in transit.
    breakWhen([stored] { return QFileInfo(stored).size(); });
    EXPECT_EQ(put(local, "/up/big.bin"), Outcome::Cancelled);
    ASSERT_EQ(RestFile().records().size(), 1) << m_log.lines.join('\n').toStdString();

    m_engine.clearCancel();
    EXPECT_EQ(put(local, "/up/big.bin"), Outcome::Transferred) << m_log.lines.join('\n').toStdString();
    // Resumed where the server's copy ended, whatever this side had handed to the system.
    const QStringList sizes = m_log.lines.filter(QRegularExpression("^--->213 "));
    // One SIZE reply, from the second attempt. The prefix "--->213 " is 8 characters long, so
    // mid(8) leaves the number: "--->213 2097152" calls for ">REST 2097152".
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_TRUE(m_log.lines.contains(">REST " + sizes[0].mid(8))) << m_log.lines.join('\n').toStdString();
    EXPECT_TRUE(m_log.lines.contains(">REST " + sizes[0].mid(8)));
    EXPECT_TRUE(contents(stored) == payload);
}

TEST_P(TransferServer, TypeARoundTripConvertsLineEnds)
{
    // Holds an empty line and a last line without a line end, so a conversion that adds, drops or
    // doubles line ends changes the text.
    const QByteArray text = "first line\nsecond line\n\nno end";
    const QString local = m_local.filePath("notes.txt");
    writeFile(local, text);
    // Auto mode picks TYPE A from the .txt extension, and the type stays in force for both
    // transfers below.
    QCoro::waitFor(m_transfer.SeleccionaTYPE(m_session.socket, FtpTransfer::Mode::Auto, local));
    EXPECT_EQ(m_transfer.type(), 'A');
    m_log.take();
    EXPECT_EQ(put(local, "/up/notes.txt"), Outcome::Transferred) << m_log.lines.join('\n').toStdString();
    EXPECT_EQ(contents(remoteFile("notes.txt")), text); // a Linux server stores LF again

    const QString back = m_local.filePath("back.txt");
    EXPECT_EQ(get("/up/notes.txt", back), Outcome::Transferred) << m_log.lines.join('\n').toStdString();
    EXPECT_EQ(contents(back), text);
    EXPECT_TRUE(m_log.lines.filter(">REST").isEmpty()); // no resume in TYPE A
}

// Each test above runs once per server, with serverName() supplying the readable suffix of its
// name.
INSTANTIATE_TEST_SUITE_P(Servers, TransferServer, ::testing::Values(Server::Pyftpdlib, Server::Vsftpd), serverName);
