// The TFTP client window, offscreen: its settings, its enabling rules, and its transfers against a
// server the test plays, this suite's own server window, and the real servers.
#include <memory>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "FileListModel.h"
#include "FileListView.h"
#include "FolderTree.h"
#include "IdTrivialFTPServer.h"
#include "IniFile.h"
#include "PeerProcess.h"
#include "QTestMain.h"
#include "ScriptedDesktop.h"
#include "ScriptedTftpPeer.h"
#include "TFTPServer.h"
#include "TftpClientSettings.h"
#include "TftpClientTool.h"
#include "TftpPeers.h"
#include "TftpServerSettings.h"
#include "TftpTestData.h"
#include "ToolRegistry.h"
#include "TrivialFTP.h"

using Key = TftpClientSettings::Key;
using Tftp::Packet;

namespace {

// The marker differs from the content expected of a real file, so a missing one shows up in the
// comparison.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Replaces what was there, and is true only when all bytes were taken. The file is closed, and its
// buffer written out, when the function returns.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

template <class T>
T *child(QWidget &window, const char *name)
{
    // Looks through all descendants by object name and type, so renaming a control or changing its
    // class ends the run here with its name, not later with a null pointer.
    T *found = window.findChild<T *>(name);
    if (!found)
        qFatal("no control %s", name);
    return found;
}

QString status(TTrivialFTPfrm &window)
{
    return child<QLabel>(window, "StatusPanel0")->text();
}

bool enabled(TTrivialFTPfrm &window, const char *name)
{
    // isEnabled() is also false when a parent widget is disabled, so this is the state a user
    // would meet.
    return child<QToolButton>(window, name)->isEnabled();
}

} // namespace

// The test plays the server step by step with ScriptedTftpPeer while the window's transfer runs on
// its worker. After the last packet a result still has to travel back to the window's thread, so
// it is waited for with QTRY macros, which keep the event loop turning.
class TestTrivialFTP : public QObject {
    Q_OBJECT

private:
    // A window showing m_local, talking to 127.0.0.1 on `port`.
    std::unique_ptr<TTrivialFTPfrm> openWindow(quint16 port)
    {
        // Stored before the window is built, because it takes its settings from the file in its
        // constructor.
        IniFile(TftpClientSettings::path()).writeInteger("TFTPClient", "Port", port);
        auto window = std::make_unique<TTrivialFTPfrm>();
        FileListModel *rows = child<FileListView>(*window, "List")->model();
        // The first volume is listed when the window opens; m_local after that.
        if (!QTest::qWaitFor([&] { return !rows->folder().isEmpty(); }, 5000))
            qWarning("the first volume was never listed");
        const QString folder = m_local.path() + '/';
        // Asked for only after the first volume has been listed; otherwise that listing could
        // arrive late and replace this one. A failed wait gives a warning, since QVERIFY cannot be
        // used in a function that returns a value.
        window->MostrarFitxers(folder);
        if (!QTest::qWaitFor([&] { return rows->folder() == folder && !rows->isFilling(); }, 5000))
            qWarning("%s was never listed", qPrintable(folder));
        child<QLineEdit>(*window, "HostEdit")->setText("127.0.0.1");
        return window;
    }

    // Selects `name` in the window's file list; false when the list does not hold it.
    static bool select(TTrivialFTPfrm &window, const QString &name)
    {
        auto *list = child<FileListView>(window, "List");
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            if (list->model()->entry(row).name == name) {
                // ClearAndSelect drops the previous selection, so exactly one row is selected
                // afterwards. Rows extends it over all columns.
                list->selectionModel()->select(list->model()->index(row, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                return true;
            }
        }
        return false;
    }

    // Looks without touching the selection, so it can be polled while the list is being filled.
    static bool listed(TTrivialFTPfrm &window, const QString &name)
    {
        const FileListModel *rows = child<FileListView>(window, "List")->model();
        for (int row = 0; row < rows->rowCount(); ++row) {
            if (rows->entry(row).name == name)
                return true;
        }
        return false;
    }

    void typeRemote(TTrivialFTPfrm &window, const QString &remote, const QString &newName)
    {
        // The remote name has to be set first: the new name follows it as it changes and would
        // overwrite a value set earlier.
        child<QLineEdit>(window, "FileEdit")->setText(remote);
        child<QLineEdit>(window, "newnameedit")->setText(newName);
    }

    // Emptied before each test, so a file found in it was put there by the running test or by its
    // transfer.
    QTemporaryDir m_local;
    QTemporaryDir m_data; // the user's data folder, for the server window

private slots:
    void initTestCase() { qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path())); }

    void init()
    {
        // Without the file the settings read as their defaults; a test that needs other values
        // writes them before it opens a window.
        QFile::remove(TftpClientSettings::path());
        // The folder is made again under the same path, which QTemporaryDir goes on using and
        // removes at the end.
        QVERIFY(QDir(m_local.path()).removeRecursively() && QDir().mkpath(m_local.path()));
    }

    void settingsReadAndFallBack_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("read");
        // An empty second column means that the key is not written at all, not that an empty value
        // is stored.
        QTest::newRow("port default") << "Port" << "" << 69;
        QTest::newRow("port kept") << "Port" << "1069" << 1069;
        QTest::newRow("port 0") << "Port" << "0" << 69;
        QTest::newRow("port too large") << "Port" << "65536" << 69;
        QTest::newRow("buffer default") << "BufferSize" << "" << 8192;
        QTest::newRow("buffer negative") << "BufferSize" << "-5" << 8192;
        QTest::newRow("time-out default") << "TimeOut" << "" << 3000;
        // The largest time-out accepted. One more, in the next row, gives the default of 3000 and
        // not the limit.
        QTest::newRow("time-out kept") << "TimeOut" << "600000" << 600000;
        QTest::newRow("time-out too long") << "TimeOut" << "600001" << 3000;
        QTest::newRow("time-out not a number") << "TimeOut" << "soon" << 3000;
        QTest::newRow("block default") << "RequestedBlock" << "" << 1024;
        // The two ends of the range behave differently: 3 is raised to the minimum of 8, while
        // 65465, one above the maximum, falls back to 1024.
        QTest::newRow("block raised to 8") << "RequestedBlock" << "3" << 8;
        QTest::newRow("block largest") << "RequestedBlock" << "65464" << 65464;
        QTest::newRow("block too large") << "RequestedBlock" << "65465" << 1024;
        QTest::newRow("file type default") << "FileType" << "" << 0;
        QTest::newRow("file type ASCII") << "FileType" << "1" << 1;
        QTest::newRow("file type unknown") << "FileType" << "7" << 0;
    }

    void settingsReadAndFallBack()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(int, read);
        if (!stored.isEmpty())
            QVERIFY(IniFile(TftpClientSettings::path()).writeString("TFTPClient", key, stored));
        // The data rows name the key as it stands in the file; keyName() leads back from there to
        // the enum value that the settings class takes.
        const Key keys[] = {Key::Port, Key::BufferSize, Key::TimeOut, Key::RequestedBlock, Key::FileType};
        for (const Key each : keys) {
            if (TftpClientSettings::keyName(each) == key)
                QCOMPARE(TftpClientSettings().value(each), read);
        }
        QCOMPARE(QFile::exists(TftpClientSettings::path()), !stored.isEmpty()); // reading creates nothing
    }

    void settingsControlsAndTheirRules()
    {
        ScriptedDesktop desktop;
        // Differs from the default of 3000, so the checks below show that both the control and the
        // client took the stored value.
        IniFile(TftpClientSettings::path()).writeInteger("TFTPClient", "TimeOut", 5000);
        TTrivialFTPfrm window;
        QCOMPARE(window.windowTitle(), QString("Corvane FTP Suite - TFTP"));
        auto *port = child<QSpinBox>(window, "SpinEdit2");
        auto *timeout = child<QSpinBox>(window, "SpinEdit3");
        auto *block = child<QSpinBox>(window, "SpinEdit4");
        auto *buffer = child<QSpinBox>(window, "SpinEdit1");
        QCOMPARE(port->value(), 69);
        QCOMPARE(timeout->value(), 5000);
        QCOMPARE(block->value(), 1024);
        QCOMPARE(buffer->value(), 8192);
        QCOMPARE(window.client()->ReceiveTimeout(), 5000);
        QCOMPARE(window.client()->RequestedBlockSize(), 1024);
        QCOMPARE(std::pair(port->minimum(), port->maximum()), std::pair(1, 65535));
        // The controls for time-out and block size go down to 0 although 0 is not a usable
        // setting; the window has to ignore it, as checked further down.
        QCOMPARE(std::pair(timeout->minimum(), timeout->maximum()), std::pair(0, 600000));
        QCOMPARE(std::pair(block->minimum(), block->maximum()), std::pair(0, 65464));

        port->setValue(1069);
        // A change in the control reaches the file and the client at once; there is no separate
        // step to apply it.
        QCOMPARE(TftpClientSettings().value(Key::Port), 1069);
        QCOMPARE(window.client()->Port(), 1069);
        // A setting of 0 is neither stored nor applied: the value in effect stays.
        timeout->setValue(0);
        QCOMPARE(TftpClientSettings().value(Key::TimeOut), 5000);
        QCOMPARE(window.client()->ReceiveTimeout(), 5000);
        block->setValue(0);
        // The block size follows the same rule as the time-out: 0 leaves the 1024 in effect.
        QCOMPARE(window.client()->RequestedBlockSize(), 1024);
        // 1 to 7 bytes are raised to the least block RFC 2348 allows.
        block->setValue(5);
        // The control itself is corrected, so what the user sees agrees with what is stored and
        // requested.
        QCOMPARE(block->value(), 8);
        QCOMPARE(TftpClientSettings().value(Key::RequestedBlock), 8);
        QCOMPARE(window.client()->RequestedBlockSize(), 8);
        // The buffer size is stored, and changes nothing about the transfers.
        buffer->setValue(2048);
        QCOMPARE(TftpClientSettings().value(Key::BufferSize), 2048);
        auto *type = child<QComboBox>(window, "ComboBox1");
        type->setCurrentIndex(1);
        QCOMPARE(TftpClientSettings().value(Key::FileType), 1);
        QCOMPARE(window.client()->TransferMode(), TIdTFTPMode::tfNetAscii);
        QVERIFY(desktop.boxes.isEmpty());

        // Built while the first window is still open, so the values can only have come through the
        // settings file.
        TTrivialFTPfrm next; // a new window starts from what was stored
        QCOMPARE(child<QSpinBox>(next, "SpinEdit2")->value(), 1069);
        QCOMPARE(child<QSpinBox>(next, "SpinEdit4")->value(), 8);
        QCOMPARE(next.client()->TransferMode(), TIdTFTPMode::tfNetAscii);
    }

    void buttonsFollowTheirRules()
    {
        ScriptedDesktop desktop;
        QVERIFY(QDir(m_local.path()).mkdir("folder"));
        QVERIFY(writeFile(m_local.filePath("a.bin"), "a"));
        QVERIFY(writeFile(m_local.filePath(".hidden"), "h"));
        auto window = openWindow(69);
        QString mainStatus;
        connect(window.get(), &ToolWindow::statusTextChanged, [&](const QString &text) { mainStatus = text; });
        auto *host = child<QLineEdit>(*window, "HostEdit");
        // openWindow() has filled in a host; the rules are to be seen from the state where nothing
        // is given.
        host->clear();
        auto *remote = child<QLineEdit>(*window, "FileEdit");
        for (const char *button : {"GetSB", "GetFileSB", "PutSB", "PutFileSB", "PutAsSB"})
            QVERIFY2(!enabled(*window, button), button);

        // setText() emits textChanged but not textEdited, so the other field and the buttons must
        // react to the former for this to pass.
        remote->setText("boot.img");
        QCOMPARE(child<QLineEdit>(*window, "newnameedit")->text(), QString("boot.img")); // follows as typed
        QVERIFY(!enabled(*window, "GetSB")); // no host yet
        host->setText("127.0.0.1");
        QVERIFY(enabled(*window, "GetSB") && enabled(*window, "GetFileSB"));

        QTRY_VERIFY(select(*window, "folder"));
        // The host is known by now, so the kind of the selected entry is the only thing that holds
        // the button back.
        QVERIFY(!enabled(*window, "PutFileSB")); // a folder is not put
        QVERIFY(select(*window, "a.bin"));
        for (const char *button : {"PutSB", "PutFileSB", "PutAsSB"})
            QVERIFY2(enabled(*window, button), button);
        // The total counts the folder, a.bin and .hidden, so folders and hidden files are
        // included.
        QTRY_COMPARE(mainStatus, m_local.path() + "/ - [Total Files : 3] - [Selected Files : 1]");
        QVERIFY(select(*window, ".hidden")); // a hidden file can be put
        QVERIFY(enabled(*window, "PutFileSB"));
        // The hidden file stays selected, so this shows that losing the host alone is enough to
        // disable the button again.
        host->clear();
        QVERIFY(!enabled(*window, "PutFileSB"));
        QVERIFY(!window->findChild<QAction *>("PutFile1")->isEnabled()); // the menu item and its Ctrl+P too
    }

    void doubleClickOpensFoldersAndFiles()
    {
        ScriptedDesktop desktop;
        QVERIFY(QDir(m_local.path()).mkpath("boot/pxelinux.cfg"));
        QVERIFY(writeFile(m_local.filePath("boot/menu.txt"), "menu"));
        auto window = openWindow(69);
        auto *list = child<FileListView>(*window, "List");
        // Looks the row up afresh at each call, because opening a folder refills the model and an
        // index from before would no longer fit.
        const auto rowOf = [&](const QString &name) {
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                if (list->model()->entry(row).name == name)
                    return list->model()->index(row, 0);
            }
            // An invalid index when the name is not listed.
            return QModelIndex();
        };
        window->ListDblClick(rowOf("boot"));
        QTRY_COMPARE(window->localFolder(), m_local.path() + "/boot/");
        // The folder name can change before its rows have arrived, so the entry is waited for on
        // its own before it is double-clicked.
        QTRY_VERIFY(listed(*window, "menu.txt"));
        // The tree follows down to the folder opened.
        const auto current = FolderTree::info(child<QTreeView>(*window, "Tree")->currentIndex());
        // Has to hold before the next line dereferences the result.
        QVERIFY(current);
        QCOMPARE(current->folderText(), m_local.path() + "/boot/");
        window->ListDblClick(rowOf("menu.txt"));
        // Opening a file goes through the scripted desktop, which records the address, so no other
        // program is started.
        QCOMPARE(desktop.openedUrls, QStringList {m_local.path() + "/boot/menu.txt"});
    }

    void getRunsOnItsWorkerWhileTheWindowStaysResponsive()
    {
        ScriptedDesktop desktop;
        ScriptedTftpPeer server;
        auto window = openWindow(server.listeningPort());
        typeRemote(*window, "remote.bin", "");
        // 700 bytes make one full block of 512 and one of 188, and the short one ends the
        // transfer.
        const QByteArray file = pattern(700);
        child<QToolButton>(*window, "GetFileSB")->click();

        // By the time the request is here the transfer is running, so the buttons checked next
        // must already be disabled.
        const Packet request = server.receiveRequest();
        QCOMPARE(request.fileName, QByteArray("remote.bin"));
        // The default requested block size, sent as an option that the server is free to ignore.
        QCOMPARE(request.option("blksize").value_or(""), QByteArray("1024"));
        for (const char *button : {"GetSB", "GetFileSB", "PutSB"})
            QVERIFY2(!enabled(*window, button), button);
        // A zero timer fires only when the event loop of this thread turns, so a window blocked by
        // its transfer would leave the flag false.
        bool ticked = false;
        QTimer::singleShot(0, [&] { ticked = true; });
        QTRY_VERIFY(ticked); // the window's thread is free while the worker waits

        server.send(dataPacket(1, file.left(512))); // the server took no option: 512-byte blocks
        QCOMPARE(server.receive().block, std::uint16_t(1));
        // 188 bytes, less than a block, so the client acknowledges it and finishes.
        server.send(dataPacket(2, file.mid(512)));
        QCOMPARE(server.receive().block, std::uint16_t(2));
        QTRY_COMPARE(status(*window), QString("Transaction Completed"));
        // An empty new name: stored under the remote name as typed.
        QCOMPARE(readFile(m_local.filePath("remote.bin")), file);
        QVERIFY(enabled(*window, "GetSB"));
        QVERIFY(desktop.boxes.isEmpty());
        QTRY_VERIFY(listed(*window, "remote.bin")); // the folder is listed again
    }

    void failedGetIsShownAndKeepsTheOldFile()
    {
        ScriptedDesktop desktop;
        ScriptedTftpPeer server;
        QVERIFY(writeFile(m_local.filePath("keep.bin"), "precious"));
        auto window = openWindow(server.listeningPort());
        typeRemote(*window, "x.bin", "keep.bin");
        child<QToolButton>(*window, "GetSB")->click();
        server.receiveRequest();
        // A full block, so the client expects more and the error meets a transfer that has already
        // received data. The old file must survive that too.
        server.send(dataPacket(1, pattern(512)));
        QCOMPARE(server.receive().block, std::uint16_t(1));
        server.send(Packet::error(3, "Disk full"));
        // Compares the whole list, so the failure has to be reported once and not twice.
        QTRY_COMPARE(desktop.messages(), QStringList {"Disk full"});
        QCOMPARE(status(*window), QString("Get failed: Disk full"));
        QCOMPARE(readFile(m_local.filePath("keep.bin")), QByteArray("precious"));
        QVERIFY(enabled(*window, "GetSB"));
    }

    void putSendsTheFirstSelectedFileUnderItsNameOrAnother()
    {
        ScriptedDesktop desktop;
        ScriptedTftpPeer server;
        QVERIFY(writeFile(m_local.filePath("up.bin"), "payload"));
        auto window = openWindow(server.listeningPort());
        QTRY_VERIFY(select(*window, "up.bin"));

        for (const QString &asked : {QString("up.bin"), QString("renamed.bin")}) {
            if (asked == "up.bin") {
                child<QToolButton>(*window, "PutFileSB")->click();
            } else {
                // Queued before the click, because the question is asked and answered while
                // click() is still running.
                desktop.inputs.push_back(asked);
                child<QToolButton>(*window, "PutAsSB")->click();
                QCOMPARE(desktop.boxes.last().title, QString("CorvaneFTP Suite - TFTP Client"));
                QCOMPARE(desktop.boxes.last().text, QString("&Enter the new remote file name:"));
            }
            const Packet request = server.receiveRequest();
            QCOMPARE(request.opcode, std::uint16_t(Tftp::WRQ));
            QCOMPARE(QString::fromUtf8(request.fileName), asked);
            // A plain acknowledgement instead of an option reply means blocks of 512 bytes. The
            // seven bytes of the file fit into one short block, so the acknowledgement of block 1
            // completes the upload.
            server.send(Packet::ack(0));
            const Packet data = server.receive();
            QCOMPARE(data.payload, QByteArray("payload"));
            server.send(Packet::ack(1));
            QTRY_COMPARE(status(*window), QString("Transaction Completed"));
            // The button comes back when the transfer is over; without this wait the next round
            // could click while it is still disabled.
            QTRY_VERIFY(enabled(*window, "PutSB"));
        }

        // An empty answer, or none, sends nothing.
        desktop.inputs.push_back(QString());
        child<QToolButton>(*window, "PutAsSB")->click();
        // The queue of answers is empty by now, so this click gets no answer at all, as when the
        // question is cancelled.
        child<QToolButton>(*window, "PutAsSB")->click();
        // Opcode 0 belongs to no TFTP packet; here it means that no request came within the wait.
        QCOMPARE(server.receiveRequest(200).opcode, std::uint16_t(0));
        // Asks for messages and not for boxes, since the questions for the name are recorded as
        // boxes as well.
        QVERIFY(desktop.messages().isEmpty());
    }

    void closingCancelsAndWaitsForTheWorker()
    {
        ScriptedDesktop desktop;
        ScriptedTftpPeer silent;
        // Much longer than the five seconds allowed below, so a quick end can only come from the
        // cancel and not from the time-out.
        IniFile(TftpClientSettings::path()).writeInteger("TFTPClient", "TimeOut", 60000);
        QPointer<TTrivialFTPfrm> window = openWindow(silent.listeningPort()).release();
        window->show();
        typeRemote(*window, "f.bin", "");
        child<QToolButton>(*window, "GetSB")->click();
        // Closing before the request has arrived might find no worker at work; from here on it is
        // waiting for a reply that never comes.
        QCOMPARE(silent.receiveRequest().opcode, std::uint16_t(Tftp::RRQ));
        QElapsedTimer clock;
        clock.start();
        window->close();
        // close() returns with the window still there. It is deleted later, after the worker has
        // ended, because the worker still reports to it.
        QVERIFY(!window.isNull()); // not while its worker runs
        QTRY_VERIFY(window.isNull());
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(desktop.boxes.isEmpty()); // a cancel is no failure
        QVERIFY(!QFile::exists(m_local.filePath("f.bin")));
    }

    void withTheServerWindow()
    {
        ScriptedDesktop desktop;
        const quint16 port = PeerProcess::freePort(PeerProcess::Protocol::Udp);
        IniFile(TftpServerSettings::path()).writeInteger("TFTPServer", "Port", port);
        // No folder is set, so it serves the default one inside m_data.
        TTFTPServerfrm server;
        QVERIFY(server.server()->Active());
        // Ends with a separator, so file names can be appended directly.
        const QString served = server.server()->BaseFolder();
        // At the default 1024 bytes a block this is 97 full blocks and a last one of 672.
        const QByteArray file = pattern(100000);
        QVERIFY(writeFile(served + "boot.bin", file));

        auto window = openWindow(port);
        typeRemote(*window, "boot.bin", "copy.bin");
        child<QToolButton>(*window, "GetSB")->click();
        QTRY_COMPARE(status(*window), QString("Transaction Completed"));
        QCOMPARE(readFile(m_local.filePath("copy.bin")), file);

        // The list is refilled after the download, so the new file can be selected only once it
        // appears there.
        QTRY_VERIFY(select(*window, "copy.bin"));
        child<QToolButton>(*window, "PutSB")->click();
        QTRY_VERIFY(enabled(*window, "PutSB"));
        // The upload went under the name copy.bin although the remote field still says boot.bin.
        QCOMPARE(readFile(served + "copy.bin"), file);
        QVERIFY2(desktop.boxes.isEmpty(), qPrintable(desktop.messages().join('\n')));
    }

    void withRealServers_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("tftpd-hpa") << "tftpd-hpa";
        QTest::newRow("atftpd") << "atftpd";
    }

    void withRealServers()
    {
        QFETCH(QString, server);
        const QString missing = server == "tftpd-hpa" ? TftpPeers::tftpdHpaMissing() : TftpPeers::atftpdMissing();
        // The real servers are optional: a machine without one skips its row instead of failing.
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        ScriptedDesktop desktop;
        QTemporaryDir served;
        const QByteArray file = pattern(200000);
        QVERIFY(writeFile(served.filePath("boot.bin"), file));
        const quint16 port = PeerProcess::freePort(PeerProcess::Protocol::Udp);
        // Declared after the served folder and therefore destroyed before it, so the folder is
        // still there for as long as this object lives.
        PeerProcess peer;
        // Both functions return an empty string on success and otherwise the reason, which the
        // check below prints.
        const QString started = server == "tftpd-hpa" ? TftpPeers::startTftpdHpa(peer, served.path(), port)
                                                      : TftpPeers::startAtftpd(peer, served.path(), port);
        QVERIFY2(started.isEmpty(), qPrintable(started));

        auto window = openWindow(port);
        // If the server grants 8192, the 200000 bytes take 24 full blocks and a last one of 3392;
        // with plain blocks of 512 they would take 391.
        child<QSpinBox>(*window, "SpinEdit4")->setValue(8192);
        typeRemote(*window, "boot.bin", "");
        child<QToolButton>(*window, "GetSB")->click();
        // Waits for the button and not for the success text, so a failed transfer ends the wait as
        // well and the next check prints its message.
        QTRY_VERIFY_WITH_TIMEOUT(enabled(*window, "GetSB"), 20000);
        QVERIFY2(desktop.boxes.isEmpty(), qPrintable(desktop.messages().join('\n')));
        QCOMPARE(readFile(m_local.filePath("boot.bin")), file);

        QTRY_VERIFY(select(*window, "boot.bin"));
        // The answer to the question that PutAsSB asks, so the upload does not overwrite the
        // boot.bin being served.
        desktop.inputs.push_back(QString("back.bin"));
        child<QToolButton>(*window, "PutAsSB")->click();
        QTRY_VERIFY_WITH_TIMEOUT(enabled(*window, "PutSB"), 20000);
        // The question for the name counts as a box, so only messages can be required to be absent
        // here.
        QVERIFY2(desktop.messages().isEmpty(), qPrintable(desktop.messages().join('\n')));
        QCOMPARE(readFile(served.filePath("back.bin")), file);
    }

    void registeredWithTheShell()
    {
        registerTftpClientTool();
        QVERIFY(ToolRegistry::isRegistered(Tool::TFTPClient));
        // There is no parent widget to delete the window, so the test keeps the ownership.
        std::unique_ptr<QWidget> window(ToolRegistry::create(Tool::TFTPClient, nullptr));
        QVERIFY(qobject_cast<TTrivialFTPfrm *>(window.get()));
        window->show();
        // Checked after show(), when the layout has settled, as a least height and not as an exact
        // one.
        QVERIFY(window->height() >= 290);
    }
};

// As the class with Q_OBJECT is declared in this source file, its .moc file has to be included
// after it.
CORVANE_QTEST_MAIN(TestTrivialFTP)
#include "tst_TrivialFTP.moc"
