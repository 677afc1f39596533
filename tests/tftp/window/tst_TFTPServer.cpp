/*
 * Drives the TFTP server window from outside, through its named child widgets, its log, its
 * settings file and UDP traffic on loopback. A test stores a port in the settings file, builds a
 * window, which starts listening on that port while it is constructed, and then compares the log,
 * the server object and the boxes that ScriptedDesktop recorded. The served folder and the data
 * folder are shared by the whole run, but the settings file is deleted before each test, so the
 * port must be stored before a window is built. The helpers at the top play a rival server, an
 * unprivileged user and a hand-driven client.
 */
#include <arpa/inet.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "IdTrivialFTPServer.h"
#include "IniFile.h"
#include "PeerProcess.h"
#include "QTestMain.h"
#include "ScriptedDesktop.h"
#include "TFTPServer.h"
#include "TPeerInfo.h"
#include "TftpPeers.h"
#include "TftpServerSettings.h"
#include "TftpServerText.h"
#include "ToolRegistry.h"
#include "TftpServerTool.h"

namespace {

// Holds a UDP port on every interface, as another server would.
class PortHolder {
public:
    explicit PortHolder(quint16 port)
    {
        // SOCK_CLOEXEC keeps the descriptor out of programs started by the tests; an inherited
        // copy would hold the port after this object is gone.
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        // No SO_REUSEADDR is set, so a second bind to the port fails with EADDRINUSE. The result
        // is kept for the caller, who must check bound() before relying on the port being taken.
        m_bound = ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~PortHolder() { ::close(m_fd); }
    bool bound() const { return m_bound; }

private:
    int m_fd = -1;
    bool m_bound = false;
};

// Takes the right to listen below port 1024 from this thread for its lifetime, as for a user
// without privileges (capabilities are per thread on Linux).
class WithoutBindPrivilege {
public:
    WithoutBindPrivilege()
    {
        // Version 3 describes the capabilities as two 32-bit halves, hence the arrays of two. The
        // header's pid stays 0, which means the calling thread, so the object must be destroyed on
        // the thread that built it.
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_saved = ::syscall(SYS_capget, &m_header, m_data) == 0;
        // Only the effective set is lowered, in a copy. The permitted set keeps the capability,
        // and that is what lets the destructor raise it again without further privilege.
        __user_cap_data_struct lowered[2] = {m_data[0], m_data[1]};
        // CAP_NET_BIND_SERVICE is number 10: its index is 10 / 32 = 0 and its mask is 1 << 10, so
        // one bit of the first half is cleared and the other capabilities stay as they were.
        lowered[CAP_TO_INDEX(CAP_NET_BIND_SERVICE)].effective &= ~CAP_TO_MASK(CAP_NET_BIND_SERVICE);
        // If the current sets could not be read, m_data is still all zero, and writing it would
        // drop every capability of the thread.
        if (m_saved)
            ::syscall(SYS_capset, &m_header, lowered);
    }
    ~WithoutBindPrivilege()
    {
        if (m_saved)
            ::syscall(SYS_capset, &m_header, m_data);
    }

private:
    __user_cap_header_struct m_header {};
    __user_cap_data_struct m_data[2] {};
    bool m_saved = false;
};

// SkipEmptyParts makes an empty log an empty list instead of a list with one empty string. The
// test class has a slot of the same name that hides this function, which is why callers write
// ::logLines.
QStringList logLines(TTFTPServerfrm &window)
{
    return window.findChild<QPlainTextEdit *>("Memo1")->toPlainText().split('\n', Qt::SkipEmptyParts);
}

void writeIni(const QString &key, const QString &value)
{
    // QVERIFY returns from this helper only: a failed write marks the test as failed, but the
    // caller runs on.
    QVERIFY(IniFile(TftpServerSettings::path()).writeString("TFTPServer", key, value));
}

// The marker text keeps a file that cannot be opened apart from an empty one, so a comparison with
// expected content fails visibly.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A client played by the test over a plain loopback socket, one datagram at a time.
class RawClient {
public:
    // The socket is not bound here; the system gives it a port at the first send and it keeps that
    // port, so the server sees one and the same peer for a whole transfer.
    RawClient()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        // Three seconds, no microseconds. Without a time-out a reply that never comes would hang
        // the run in receive().
        timeval wait{3, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~RawClient() { ::close(m_fd); }

    // The port is given with each datagram because a TFTP server answers from a new port for each
    // transfer: the request goes to the listening port, what follows goes to the port that
    // receive() reported.
    void send(const QByteArray &datagram, quint16 port)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::sendto(m_fd, datagram.constData(), size_t(datagram.size()), 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
    }
    // The next datagram, and the port it came from (empty after three seconds).
    QByteArray receive(quint16 *from)
    {
        // Enough for a default data packet of 4 + 512 = 516 bytes; a datagram over 1024 bytes
        // would be cut off.
        char buffer[1024];
        sockaddr_in source{};
        socklen_t length = sizeof source;
        // On a time-out the call returns -1 and leaves the zeroed source alone, so the caller gets
        // port 0 with the empty array.
        const ssize_t got = ::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&source), &length);
        *from = ntohs(source.sin_port);
        return got > 0 ? QByteArray(buffer, int(got)) : QByteArray();
    }

private:
    int m_fd = -1;
};

QByteArray request(char opcode, const QByteArray &name)
{
    // The first NUL needs its explicit length, since a plain literal would end before it. The
    // result is the two-byte opcode, the name, NUL, the mode, NUL: request(1, "big.bin") is 2 + 7
    // + 1 + 5 + 1 = 16 bytes. Opcode 1 asks to read, 2 to write.
    return QByteArray("\0", 1) + opcode + name + '\0' + "octet" + '\0';
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() before each one and
// before each data row. Files left in m_served are seen by later slots, so the order matters where
// a test compares the whole folder.
class TestTFTPServer : public QObject {
    Q_OBJECT

private:
    // A window serving `m_served` on a port of its own.
    std::unique_ptr<TTFTPServerfrm> openWindow(quint16 *port)
    {
        *port = PeerProcess::freePort(PeerProcess::Protocol::Udp);
        // Must come before the window is built, because the constructor starts the server on the
        // stored port.
        IniFile(TftpServerSettings::path()).writeInteger("TFTPServer", "Port", *port);
        auto window = std::make_unique<TTFTPServerfrm>();
        auto *folder = window->findChild<QLineEdit *>("DirectoryEdit1");
        folder->setText(m_served.path());
        // setText() does not emit editingFinished, and that signal is what makes the window check
        // the folder and hand it to the server.
        emit folder->editingFinished();
        return window;
    }

    QTemporaryDir m_served;
    QTemporaryDir m_data; // the user's data folder

private slots:
    // The default base folder is derived from this variable, so it has to be set before the first
    // window or settings call; otherwise the tests would work in the real user's data folder.
    void initTestCase() { qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path())); }
    void init() { QFile::remove(TftpServerSettings::path()); }

    void defaultBaseFolderIsAFolderOfItsOwn()
    {
        const QString own = m_data.path() + "/corvane-ftp-suite/tftp/";
        // Removes the parent folder too, so the next call has to create the whole path.
        // removeRecursively() also succeeds when the folder does not exist yet.
        QVERIFY(QDir(m_data.path() + "/corvane-ftp-suite").removeRecursively());
        QCOMPARE(TftpServerSettings::defaultBaseFolder(), own);
        QVERIFY(QFileInfo(own).isDir()); // created, and empty
        // Hidden is added because QDir::isEmpty() leaves dot files out by default.
        QVERIFY(QDir(own).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        // In Qt's permission bits 0x0070 is the group and 0x0007 is everyone else. A folder of
        // mode 0700 leaves 0 under the mask; mode 0755 would leave 0x0055 and fail.
        QCOMPARE(QFile::permissions(m_data.path() + "/corvane-ftp-suite") & 0x0077, QFileDevice::Permissions());

        ScriptedDesktop desktop;
        // With nothing stored the window would try port 69, which needs a privilege the test may
        // not have.
        IniFile(TftpServerSettings::path()).writeInteger("TFTPServer", "Port", PeerProcess::freePort(PeerProcess::Protocol::Udp));
        TTFTPServerfrm window;
        QCOMPARE(window.findChild<QLineEdit *>("DirectoryEdit1")->text(), own);
        QCOMPARE(window.server()->BaseFolder(), own);
        QVERIFY(own != QDir::homePath() + '/');
    }

    void settingsDefaultsAndRoundTrip()
    {
        TftpServerSettings settings;
        QCOMPARE(settings.port(), 69);
        QCOMPARE(settings.bufferSize(), 8192);
        QVERIFY(!QFile::exists(TftpServerSettings::path())); // reading creates nothing
        // The value goes to the file at once: a second settings object and a plain IniFile both
        // see it while the first object is still alive. The 0 passed to readInteger would reveal a
        // missing key.
        QVERIFY(settings.setPort(6969));
        QCOMPARE(TftpServerSettings().port(), 6969);
        QCOMPARE(IniFile(TftpServerSettings::path()).readInteger("TFTPServer", "Port", 0), 6969);
    }

    void damagedSettingsFallBack_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("bufferSize");
        // One key is stored per row and both values are compared, so a row also shows that a
        // damaged key leaves the other setting at its default.
        QTest::newRow("port 0") << "Port" << "0" << 69 << 8192;
        // 70000 is above 65535, the largest UDP port. It falls back to 69 and is not cut down to
        // the nearest valid value.
        QTest::newRow("port too large") << "Port" << "70000" << 69 << 8192;
        QTest::newRow("port not a number") << "Port" << "tftp" << 69 << 8192;
        QTest::newRow("port kept") << "Port" << "1069" << 1069 << 8192;
        QTest::newRow("buffer too small for a request") << "BufferSize" << "10" << 69 << 8192;
        QTest::newRow("buffer negative") << "BufferSize" << "-1" << 69 << 8192;
        QTest::newRow("buffer kept") << "BufferSize" << "1024" << 69 << 1024;
    }

    void damagedSettingsFallBack()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        writeIni(key, value);
        QFETCH(int, port);
        QFETCH(int, bufferSize);
        QCOMPARE(TftpServerSettings().port(), port);
        QCOMPARE(TftpServerSettings().bufferSize(), bufferSize);
    }

    void logLines()
    {
        const TPeerInfo peer{"127.0.0.1", 40123};
        // The line for a download carries the whole path, the one for an upload only the file
        // name, although both are given the same path here.
        QCOMPARE(TftpServerText::sendingLine("/srv/tftp/docs/a.txt", peer),
                 QString("Sending File /srv/tftp/docs/a.txt From 127.0.0.1 [Port 40123]"));
        QCOMPARE(TftpServerText::gettingLine("/srv/tftp/docs/a.txt", peer),
                 QString("Getting File a.txt From 127.0.0.1 [Port 40123]"));
        // A name from the network cannot start a line of its own.
        QCOMPARE(TftpServerText::sendingLine("/srv/a\nTFTP Server Started at Port 1", peer),
                 QString("Sending File /srv/a?TFTP Server Started at Port 1 From 127.0.0.1 [Port 40123]"));
        QCOMPARE(TftpServerText::transferCompleteLine(true), QString("Transfer Complete - Success"));
        QCOMPARE(TftpServerText::transferCompleteLine(false), QString("Transfer Complete - Error Transmitting"));
    }

    void startFailedMessages_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("error");
        QTest::addColumn<QStringList>("says");
        // The last column lists fragments, not the full message, so the wording may change around
        // them as long as port, cause and remedy stay.
        QTest::newRow("privileged port") << 69 << EACCES << QStringList{"UDP port 69", "below 1024", "CAP_NET_BIND_SERVICE", "1024 or above"};
        QTest::newRow("port in use") << 6969 << EADDRINUSE << QStringList{"UDP port 6969", "already in use", "another port"};
        // ENOBUFS stands for the errors that have no explanation of their own.
        QTest::newRow("anything else") << 6969 << ENOBUFS << QStringList{"UDP port 6969", "could not start"};
    }

    void startFailedMessages()
    {
        QFETCH(int, port);
        QFETCH(int, error);
        // Built in the engine's wording, because startFailedMessage() is handed the port and this
        // text but no error number. strerror() supplies the system's words, which depend on the
        // locale, so they are not spelled out here.
        const QString engineError = QString("Cannot listen on UDP port %1 (bind: %2); is another TFTP server using it?").arg(port).arg(QString::fromLocal8Bit(std::strerror(error)));
        const QString text = TftpServerText::startFailedMessage(port, engineError);
        QFETCH(QStringList, says);
        for (const QString &part : says)
            QVERIFY2(text.contains(part), qPrintable(text));
        // The system's words stay; the server's own guess at a cause only where no better one is known.
        QVERIFY2(text.contains(QString::fromLocal8Bit(std::strerror(error))), qPrintable(text));
        // Expected to be true for the ENOBUFS row only: EACCES and EADDRINUSE have a known cause,
        // so the guess has to be gone from their messages.
        QCOMPARE(text.contains("is another TFTP server using it?"), error == ENOBUFS);
    }

    void startsOnStoredPortAndKeepsIt()
    {
        ScriptedDesktop desktop;
        quint16 port = 0;
        auto window = openWindow(&port);
        QCOMPARE(window->windowTitle(), QString("Corvane FTP Suite - TFTP Server"));
        QVERIFY(window->server()->Active());
        QCOMPARE(window->server()->boundPort(), port);
        // Exactly one line, although openWindow() has also changed the folder: a change of base
        // folder is not logged.
        QCOMPARE(::logLines(*window), QStringList{"TFTP Server Started at Port " + QString::number(port)});
        QCOMPARE(window->server()->BufferSize(), 8192);

        // A changed port is stored for the next window; this one keeps serving on its own.
        auto *spin = window->findChild<QSpinBox *>("SpinEdit1");
        spin->setValue(port + 1);
        QCOMPARE(TftpServerSettings().port(), port + 1);
        QCOMPARE(window->server()->boundPort(), port);
        QCOMPARE(::logLines(*window).size(), 1);
        QVERIFY(desktop.boxes.isEmpty());

        window->show();
        window->resize(600, 600);
        // The window has one fixed size, so the request for 600 by 600 has no effect.
        QCOMPARE(window->size(), QSize(258, 265));
    }

    void frameInTheWorkAreaKeepsItsSize()
    {
        ScriptedDesktop desktop;
        quint16 port = 0;
        QMdiArea area;
        area.resize(900, 700);
        // QMdiArea takes ownership of the widget, hence release(); a unique_ptr that kept it would
        // delete it a second time.
        QMdiSubWindow *sub = area.addSubWindow(openWindow(&port).release());
        area.show();
        sub->show();
        // Taken after show(), when the frame has its final size, to compare with the size after
        // the attempted resize.
        const QSize shown = sub->size();
        QCOMPARE(sub->widget()->size(), QSize(258, 265));
        sub->resize(700, 600);
        QCOMPARE(sub->size(), shown);
        QCOMPARE(sub->widget()->size(), QSize(258, 265));
    }

    void portInUseIsExplained()
    {
        ScriptedDesktop desktop;
        const quint16 port = PeerProcess::freePort(PeerProcess::Protocol::Udp);
        PortHolder holder(port);
        // Without this check a port that could not be held would make the window start normally
        // and the failures below would point at the wrong cause.
        QVERIFY(holder.bound());
        IniFile(TftpServerSettings::path()).writeInteger("TFTPServer", "Port", port);
        TTFTPServerfrm window;
        QVERIFY(!window.server()->Active());
        // A start that fails leaves the log empty and is reported by a single message box.
        QVERIFY(::logLines(window).isEmpty());
        QCOMPARE(desktop.messages().size(), 1);
        QVERIFY2(desktop.messages().first().contains(QString("UDP port %1 is already in use").arg(port)), qPrintable(desktop.messages().first()));
    }

    void privilegedPortWithoutPrivilegeIsExplained()
    {
        ScriptedDesktop desktop;
        IniFile(TftpServerSettings::path()).writeInteger("TFTPServer", "Port", 69);
        std::unique_ptr<TTFTPServerfrm> window;
        {
            // The capability is missing only while the constructor runs, since that is when the
            // port is bound. It is back before the checks, so a failing check cannot leave the
            // thread without it.
            WithoutBindPrivilege unprivileged;
            window = std::make_unique<TTFTPServerfrm>();
        }
        QVERIFY(!window->server()->Active());
        QVERIFY(::logLines(*window).isEmpty());
        QCOMPARE(desktop.messages().size(), 1);
        const QString text = desktop.messages().first();
        QVERIFY2(text.contains("UDP port 69 is below 1024"), qPrintable(text));
        QVERIFY2(text.contains("\"UDP TFTP Port\" to 1024 or above"), qPrintable(text));
    }

    void closingFreesThePort()
    {
        ScriptedDesktop desktop;
        quint16 port = 0;
        // The window deletes itself after closing, so ownership is given up and QPointer, which
        // turns null on deletion, tells when it has gone.
        QPointer<TTFTPServerfrm> window = openWindow(&port).release();
        window->show();
        window->close();
        QTRY_VERIFY(window.isNull());
        // Reads the same stored port as the closed window, so it can only become active if that
        // port was released.
        TTFTPServerfrm again;
        QVERIFY2(again.server()->Active(), qPrintable(desktop.messages().join('\n')));
        QCOMPARE(again.server()->boundPort(), port);
    }

    void closingWhileTransfersRun()
    {
        ScriptedDesktop desktop;
        quint16 port = 0;
        QPointer<TTFTPServerfrm> window = openWindow(&port).release();
        window->show();
        QFile file(m_served.filePath("big.bin"));
        // 5000 bytes are nine blocks of 512 and a rest of 392, so the download is far from
        // finished after its first block.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(5000, 'x')) == 5000);
        file.close();

        // A download left waiting for its first acknowledgement, an upload cut off after one block.
        RawClient reader;
        reader.send(request(1, "big.bin"), port);
        quint16 from = 0;
        // Opcode 3 is data, here block 1. The test never acknowledges it, which keeps the transfer
        // open.
        QCOMPARE(reader.receive(&from).left(4), QByteArray("\0\3\0\1", 4));
        RawClient writer;
        writer.send(request(2, "up.bin"), port);
        QCOMPARE(writer.receive(&from), QByteArray("\0\4\0\0", 4));
        // Goes to the transfer's own port, taken from the reply to the request. The block is a
        // full 512 bytes because a shorter one would end the upload.
        writer.send(QByteArray("\0\3\0\1", 4) + QByteArray(512, 'y'), from);
        QCOMPARE(writer.receive(&from), QByteArray("\0\4\0\1", 4));

        // The listener's lines reach the log through the window's own thread.
        QTRY_COMPARE(::logLines(*window).size(), 3);
        QVERIFY(::logLines(*window).at(1).startsWith("Sending File " + m_served.filePath("big.bin")));
        QVERIFY(::logLines(*window).at(2).startsWith("Getting File up.bin From 127.0.0.1"));

        window->close();
        QTRY_VERIFY(window.isNull());
        QCoreApplication::processEvents(); // what the transfers posted on their way out goes nowhere
        QVERIFY(!QFile::exists(m_served.filePath("up.bin"))); // half an upload is not a file
        // Compares the whole folder, hidden files included, so an earlier test that left a file in
        // m_served would make this fail.
        QCOMPARE(QDir(m_served.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"big.bin"}); // nor a temporary left behind
        QVERIFY(QFile::remove(m_served.filePath("big.bin")));
        TTFTPServerfrm again;
        QVERIFY2(again.server()->Active(), qPrintable(desktop.messages().join('\n')));
    }

    void baseFolderEdit()
    {
        ScriptedDesktop desktop;
        quint16 port = 0;
        auto window = openWindow(&port);
        auto *edit = window->findChild<QLineEdit *>("DirectoryEdit1");
        // openWindow() typed the path without a final separator; the window adds it to the field
        // as well as to the server's folder.
        QCOMPARE(edit->text(), m_served.path() + '/');
        QCOMPARE(window->server()->BaseFolder(), m_served.path() + '/');
        QCOMPARE(desktop.beeps, 0);

        // A folder that does not exist and an empty field are treated alike: back to the default
        // folder, with one beep each, which gives the two counted below.
        for (const QString &bad : {m_served.filePath("missing"), QString()}) {
            edit->setText(bad);
            emit edit->editingFinished();
            QCOMPARE(edit->text(), TftpServerSettings::defaultBaseFolder());
            QCOMPARE(window->server()->BaseFolder(), TftpServerSettings::defaultBaseFolder());
        }
        QCOMPARE(desktop.beeps, 2);

        // The browse dialog's choice, with the field empty before.
        edit->clear();
        QString chosen = m_served.path();
        // The argument is changed in place: the chosen path comes back with its final separator.
        // The server was on the default folder until now, so the next check shows a real change.
        window->DirectoryEdit1AfterDialog(chosen);
        QCOMPARE(chosen, m_served.path() + '/');
        QCOMPARE(window->server()->BaseFolder(), m_served.path() + '/');
        // An empty string is what a cancelled dialog hands over, and it leaves the served folder
        // alone.
        QString cancelled;
        window->DirectoryEdit1AfterDialog(cancelled);
        QCOMPARE(window->server()->BaseFolder(), m_served.path() + '/');
    }

    void browseDialog()
    {
        ScriptedDesktop desktop;
        quint16 port = 0;
        QPointer<TTFTPServerfrm> window = openWindow(&port).release();
        window->show();
        auto *edit = window->findChild<QLineEdit *>("DirectoryEdit1");
        auto *browse = edit->findChild<QAction *>("DirectoryEdit1Browse");
        QVERIFY(browse);
        QTemporaryDir chosen;

        // A folder chosen in the dialog: served with its final separator, and shown.
        QTimer::singleShot(50, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->setDirectory(chosen.path()); // nothing selected in it: the folder shown is the choice
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        browse->trigger();
        QCOMPARE(edit->text(), chosen.path() + "/");
        QCOMPARE(window->server()->BaseFolder(), chosen.path() + '/');

        // Closed while the dialog is up: the dialog ends first, then the window goes.
        QTimer::singleShot(50, [&] {
            QVERIFY(QApplication::activeModalWidget());
            window->close();
        });
        browse->trigger();
        // The window still exists when trigger() returns, since code of its own was on the call
        // stack until then; it goes once the event loop runs again.
        QVERIFY(!window.isNull());
        QTRY_VERIFY(window.isNull());
    }

    void folderDroppedOnTheEdit()
    {
        ScriptedDesktop desktop;
        quint16 port = 0;
        auto window = openWindow(&port);
        auto *edit = window->findChild<QLineEdit *>("DirectoryEdit1");
        QTemporaryDir dropped;
        QFile file(dropped.filePath("a.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QMimeData notAFolder;
        notAFolder.setUrls({QUrl::fromLocalFile(file.fileName())});
        // sendEvent() delivers at once, so the event can live on the stack and its accepted flag
        // can be read straight after.
        QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &notAFolder, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &refused);
        QVERIFY(!refused.isAccepted());

        QMimeData folder;
        folder.setUrls({QUrl::fromLocalFile(dropped.path())});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &folder, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &folder, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
        // A drop takes effect immediately, with no editingFinished needed.
        QCOMPARE(edit->text(), dropped.path() + '/');
        QCOMPARE(window->server()->BaseFolder(), dropped.path() + '/');
    }

    void realClientsFetchAndSend_data()
    {
        QTest::addColumn<QString>("client");
        QTest::newRow("tftp-hpa") << "tftp-hpa";
        QTest::newRow("atftp at 8192") << "atftp";
    }

    void realClientsFetchAndSend()
    {
        QFETCH(QString, client);
        const bool atftp = client == "atftp";
        const QString missing = atftp ? TftpPeers::atftpMissing() : TftpPeers::tftpHpaMissing();
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        const auto run = [atftp](TftpPeers::Direction direction, quint16 port, const QString &remote, const QString &local) {
            return atftp ? TftpPeers::runAtftp(direction, port, remote, local, 8192, 20000)
                         : TftpPeers::runTftpHpa(direction, port, remote, local, 20000);
        };
        ScriptedDesktop desktop;
        // The served folder outlives a data row, so the file uploaded by the previous client would
        // still be there.
        QFile::remove(m_served.filePath("up.bin"));
        quint16 port = 0;
        auto window = openWindow(&port);
        QTemporaryDir local;
        QByteArray content;
        // The bytes are i * 7 modulo 256. Because 7 is odd all 256 values occur, NUL, CR and LF
        // among them, so a conversion as text would show. 30000 bytes are 58 blocks of 512 and 304
        // more, or three of 8192 and 5424 more.
        for (int i = 0; i < 30000; ++i)
            content += char(i * 7);
        QFile file(m_served.filePath("boot.bin"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        file.close();

        QString error = run(TftpPeers::Direction::Get, port, "boot.bin", local.filePath("boot.bin"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(readFile(local.filePath("boot.bin")), content);
        const QString sending = "Sending File " + m_served.filePath("boot.bin") + " From 127.0.0.1 [Port ";
        // The start line, the request and its completion. The wait is needed because the client
        // may exit before the log has the last line.
        QTRY_COMPARE(::logLines(*window).size(), 3);
        QVERIFY2(::logLines(*window).at(1).startsWith(sending), qPrintable(::logLines(*window).at(1)));
        QCOMPARE(::logLines(*window).at(2), QString("Transfer Complete - Success"));

        error = run(TftpPeers::Direction::Put, port, "up.bin", local.filePath("boot.bin"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTRY_COMPARE(::logLines(*window).size(), 5);
        QCOMPARE(readFile(m_served.filePath("up.bin")), content);
        QVERIFY2(::logLines(*window).at(3).startsWith("Getting File up.bin From 127.0.0.1 [Port "), qPrintable(::logLines(*window).at(3)));
        QCOMPARE(::logLines(*window).at(4), QString("Transfer Complete - Success"));

        // A missing file: the engine's status line, and no transfer to complete.
        error = run(TftpPeers::Direction::Get, port, "none.bin", local.filePath("none.bin"));
        QVERIFY(!error.isEmpty());
        QTRY_VERIFY(::logLines(*window).size() >= 7);
        QCOMPARE(::logLines(*window).at(6), "ERROR: File doesn't exist [Remote client tried to get " + m_served.filePath("none.bin") + "]");
        // The wait above ends as soon as the seventh line is there, so this gives an unwanted
        // completion line time to appear.
        QTest::qWait(100);
        QVERIFY2(::logLines(*window).size() == 7, qPrintable(::logLines(*window).join(QChar(10))));

        // A request that would leave the base folder: refused, and the operator sees it.
        RawClient climber;
        // Sent by hand so that the name reaches the server exactly as written.
        climber.send(request(1, "../secret"), port);
        quint16 from = 0;
        // Opcode 5 is an error, and code 2 is TFTP's access violation.
        QCOMPARE(climber.receive(&from).left(4), QByteArray("\0\5\0\2", 4));
        QTRY_COMPARE(::logLines(*window).size(), 8);
        QVERIFY2(::logLines(*window).at(7).startsWith("ERROR: Request from 127.0.0.1 [Port "), qPrintable(::logLines(*window).at(7)));
        QVERIFY2(::logLines(*window).at(7).endsWith("refused: Access to ../secret denied"), qPrintable(::logLines(*window).at(7)));
        QVERIFY(desktop.boxes.isEmpty());
    }

    void registeredWithTheShell()
    {
        ScriptedDesktop desktop;
        registerTftpServerTool();
        QVERIFY(ToolRegistry::isRegistered(Tool::TFTPServer));
        IniFile(TftpServerSettings::path()).writeInteger("TFTPServer", "Port", PeerProcess::freePort(PeerProcess::Protocol::Udp));
        // Created without a parent, so the test owns the window and has to delete it.
        std::unique_ptr<QWidget> window(ToolRegistry::create(Tool::TFTPServer, nullptr));
        QVERIFY(qobject_cast<TTFTPServerfrm *>(window.get()));
    }
};

// The .moc file has to be included at the end because a class with Q_OBJECT is declared in a
// source file, not in a header.
CORVANE_QTEST_MAIN(TestTFTPServer)
#include "tst_TFTPServer.moc"
