// The FTP session window as its user meets it, offscreen, with a scripted desktop and scripted FTP
// peers on loopback: its controls, enabling, menus, keys, log box, settings and close protocol.
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "FTP.h"
#include "FileListModel.h"
#include "FtpScripts.h"
#include "FtpWindowRun.h"
#include "FileListView.h"
#include "FtpCommandTable.h"
#include "FtpFolderTree.h"
#include "FtpLogBox.h"
#include "FtpSettings.h"
#include "ProgramFolder.h"
#include "QTestMain.h"
#include "ScriptedDesktop.h"
#include "ScriptedFtpPeer.h"
#include "SocketTable.h"
#include "TcpSocket.h"

namespace {

using C = FtpCommand;

// Looks the name up in the whole tree below the window, and the type has to match too: an action
// or a timer is not found with the default QWidget. The result is null when nothing fits, and most
// callers use it unchecked.
template <class T = QWidget>
T *child(QObject *window, const char *name)
{
    return window->findChild<T *>(name);
}

// Greeting, USER (no password asked), PWD of `folder`, TYPE A.
const QStringList LOGIN_COMMANDS = {"USER anonymous", "PWD", "TYPE A", "PORT", "TYPE A", "LIST /pub/", "CWD /pub/",
                                    "TYPE I", "REST 0", "TYPE A"};

// Greeting, USER, PWD and TYPE A, the login folder's listing (`entries`), and the REST 0 probe (in
// TYPE I, then back to TYPE A).
ScriptedFtpPeer &login(ScriptedFtpPeer &peer, const QByteArray &folder = "/pub", const QByteArray &entries = {})
{
    // Steps run in the order they are chained, each expect() taking one command before the reply
    // that follows it. The greeting alone answers nothing, so it has no expect().
    peer.send("220 Scripted peer\r\n")
        .expect().send("230 Logged in\r\n")
        .expect().send("257 \"" + folder + "\" is the current directory\r\n")
        .expect().send("200 Type set to A\r\n");
    // Three commands so far, four in listing() and three here make the ten entries of
    // LOGIN_COMMANDS; a change to one needs the other changed with it. The data connection comes
    // from the peer's own address, which matters once a second peer sits on 127.0.0.2. The peer is
    // returned so that a test can chain what follows the login.
    return listing(peer, peer.address(), entries)
        .expect().send("200 Type set to I\r\n")
        .expect().send("350 Restarting at 0\r\n")
        .expect().send("200 Type set to A\r\n");
}

// The quick-connect dialog filled in as its user would, then OK.
TFTPfrm::DialogRunner quickAnswer(const QString &host, const QString &port)
{
    // Host and port are captured by value, because the runner is kept by the window and called
    // after this function has returned.
    return [host, port](QDialog &dialog) {
        dialog.findChild<QLineEdit *>("HostEdit")->setText(host);
        dialog.findChild<QLineEdit *>("PortEdit")->setText(port);
        dialog.findChild<QLineEdit *>("LoginEdit")->setText("anonymous");
        dialog.findChild<QLineEdit *>("PasswordEdit")->setText("guest@example.com");
        dialog.findChild<QPushButton *>("Button1")->click();
    };
}

// Reads top-level rows only: one for the local volume and one for each connected server, so a size
// of 1 means that no server is left in the tree.
QStringList rootCaptions(TFTPfrm *window)
{
    QStringList captions;
    const QAbstractItemModel *model = child<QTreeView>(window, "Tree")->model();
    for (int row = 0; row < model->rowCount(); ++row)
        captions << model->index(row, 0).data().toString();
    return captions;
}

// An unknown caption gives an invalid index, which pressOn() takes as empty space, so a misspelt
// name ends in a press beside the nodes and not in an error here.
QModelIndex rootNamed(TFTPfrm *window, const QString &caption)
{
    const QAbstractItemModel *model = child<QTreeView>(window, "Tree")->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == caption)
            return model->index(row, 0);
    }
    return {};
}

// Right press and release on a node, or on empty space when the index is invalid: 5 pixels from
// the left and 5 above the bottom, so (5, 395) in a viewport 400 high. The tests emit the context
// menu request themselves afterwards.
void pressOn(QTreeView *tree, const QModelIndex &index)
{
    // visualRect() is in viewport coordinates, which is why the events go to the viewport and not
    // to the tree.
    const QPoint where = index.isValid() ? tree->visualRect(index).center() : QPoint(5, tree->viewport()->height() - 5);
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, where);
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, where);
}

} // namespace

// Every slot runs between init() and cleanup() with a desktop and settings of its own. A test
// writes its peers' scripts and any settings first, then calls open(), then connectTo(). Peers are
// locals of their test, so they are gone by the time cleanup() closes a window left open.
class FTPTest : public QObject {
    Q_OBJECT

private:
    // Created in init() and deleted in cleanup(), after the window has gone. Tests queue answers
    // in it before the step that asks, and read its boxes, messages and beeps afterwards.
    ScriptedDesktop *desktop = nullptr;
    // Turns null when the window is destroyed. No code here deletes the window, so the closing
    // tests wait for !window to learn that the close went through.
    QPointer<TFTPfrm> window;

    // Settings have to be saved before this call to reach the new window. Failures are warnings
    // because QVERIFY returns without a value, which a function with a result cannot do; the
    // test's own checks then fail.
    TFTPfrm *open()
    {
        window = new TFTPfrm;
        window->resize(900, 600);
        window->show();
        window->activateWindow();
        // Keyboard focus needs an active window; without it the hasFocus() waits and the key
        // presses of the tests come to nothing.
        if (!QTest::qWaitForWindowActive(window))
            qWarning("window not active");
        // The volumes are read in the background: the tests start from the listed root volume.
        if (!QTest::qWaitFor([this] { return !window->isBusy() && window->action(C::Refresh)->isEnabled()
                                             && child<FileListView>(window, "List")->itemCount() > 0; }))
            qWarning("root volume not listed");
        return window;
    }

    // Connects through the quick-connect dialog, as a user would. Success is read from the current
    // socket, which is -1 while a local folder is shown.
    bool connectTo(ScriptedFtpPeer &peer, const QString &address = "127.0.0.1")
    {
        // The peer starts first, since its port is known only then, and the runner is in place
        // before the command that opens the dialog.
        const quint16 port = peer.start();
        window->setDialogRunner(quickAnswer(address, QString::number(port)));
        runToEnd(window, C::QuickConnection);
        return window->currentSocket() >= 0;
    }

private slots:
    void init()
    {
        desktop = new ScriptedDesktop;
        // Default-constructed and not loaded, so that saving it also puts back what an earlier
        // test changed, such as a log limit of 3 or a receive time-out of 1.
        FtpSettings settings; // short time-outs: a test that goes wrong fails instead of hanging
        settings.cxTOut = settings.txTOut = settings.rxTOut = 10;
        QVERIFY(settings.save());
        // The result is ignored: remove() returns false when there is no such file, and that is
        // fine here.
        QFile::remove(ProgramFolder::filePath("copy.dat"));
    }

    // Qt Test runs this after a failed test too, so the window may be in any state, or already
    // gone when the test closed it.
    void cleanup()
    {
        if (window) {
            // Connections are dropped before the close, because a close with open connections asks
            // a question, and no answer is queued for it here.
            for (int socket : window->connections())
                window->DesConnecta(socket);
            window->close();
            QTRY_VERIFY(!window);
        }
        delete desktop;
        desktop = nullptr;
    }

    // The other tests and helpers find the controls by these object names, so a renamed control
    // shows up here by name instead of as a null pointer elsewhere.
    void controlsCarryTheirNames()
    {
        open();
        QCOMPARE(window->windowTitle(), QString("FTP"));
        QStringList names = {"ControlBar1", "MenuPanel", "FTPPanel", "ProgressPanel", "BotonsPanel", "ProgressBar",
                             "Tree", "Splitter1", "PanellDreta", "Splitter2", "List", "Info", "PanelGauge",
                             "TotalGauge", "FileGauge"};
        // A command may have no button; its buttonName is then null and is skipped.
        for (const FtpCommandTable::Command &row : FtpCommandTable::commands()) {
            if (row.buttonName)
                names << row.buttonName;
        }
        for (const FtpCommandTable::Menu &menu : FtpCommandTable::menus())
            names << menu.buttonName << menu.menuName;
        names << "ListPopupmenu" << "InfoPopUp" << "lhv" << "ncc";
        for (const QString &name : names)
            QVERIFY2(window->findChild<QWidget *>(name), qPrintable(name));
        // These are actions, not widgets, so they need a lookup of their own: findChild() filters
        // by type as well as by name.
        for (const char *name : {"Close1", "Contents1", "About1", "VisitCorvaneFTPWebSite1", "MoveUp1", "Delete2",
                                 "Logout1", "ViewInformationBox2", "Clear1", "SaveLogtofile1", "N1"})
            QVERIFY2(window->findChild<QAction *>(name), name);
        QVERIFY(child<QObject>(window, "mousetimer"));
        QVERIFY(!child(window, "PanelGauge")->isVisible()); // until a transfer runs
        QCOMPARE(child(window, "BotonsPanel")->width(), 400);
        QCOMPARE(child(window, "Info")->height(), 50);
        QCOMPARE(child<QToolButton>(window, "QuickSB")->toolTip(), QString("Quick Connection"));
        QCOMPARE(child<QToolButton>(window, "FTPTB")->text(), QString("FTP Session"));

        auto *report = child<QTableView>(window, "ListReport");
        QStringList headers;
        for (int column = 0; column < 5; ++column)
            headers << report->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(headers, QStringList({"Name", "Size (bytes)", "Type", "Modified", "Atribs"}));
        QVERIFY(report->isColumnHidden(FileListColumn::Path));
    }

    // The state before any connection: the local root, no socket, and the four commands that need
    // a server disabled. connectsAndShowsTheServersReplies() checks the same four enabled after a
    // login.
    void aFreshWindowShowsALocalFolder()
    {
        open();
        QCOMPARE(window->currentFolder(), QString("/"));
        QCOMPARE(window->currentSocket(), -1);
        for (C command : {C::BreakConnection, C::AsciiMode, C::BinaryMode, C::AutoMode})
            QVERIFY(!window->action(command)->isEnabled());
        for (C command : {C::MoveUp, C::NewFolder, C::SiteManager, C::QuickConnection, C::Abort, C::Refresh})
            QVERIFY(window->action(command)->isEnabled());
        // The transfer mode is already chosen although its command is disabled until a server is
        // connected.
        QVERIFY(window->action(C::AutoMode)->isChecked());
        QVERIFY(child<QToolButton>(window, "viewReportSB")->isChecked());
    }

    void popupsMirrorTheirCommandsAndHideLogoutOverEmptySpace()
    {
        open();
        auto *tree = child<QTreeView>(window, "Tree");
        // The press and the menu request both fall on empty space, as one right click there would
        // give them.
        pressOn(tree, QModelIndex());
        emit tree->customContextMenuRequested(QPoint(5, tree->height() - 5));
        auto *popup = child<QMenu>(window, "ListPopupmenu");
        QTRY_VERIFY(popup->isVisible());
        const QList<std::pair<const char *, C>> mirrors = {
            {"MoveUp1", C::MoveUp}, {"NewFolder1", C::NewFolder}, {"Abort1", C::Abort}, {"Cut1", C::Cut},
            {"Paste1", C::Paste}, {"Delete2", C::Delete}, {"Refresh1", C::Refresh}, {"System1", C::SystemProperties},
            {"Options2", C::Options}, {"FileProperties1", C::FileProperties}};
        // Compares each item with its command instead of with a fixed state, so the check still
        // holds when the rules for enabling change.
        for (const auto &[name, command] : mirrors)
            QCOMPARE(child<QAction>(popup, name)->isEnabled(), window->action(command)->isEnabled());
        QVERIFY(child<QAction>(popup, "ViewInformationBox1")->isChecked());
        // Over empty space Logout is hidden and the upload item shown;
        // logoutUsesTheRootUnderThePointer() checks the reverse over a server's root.
        QVERIFY(!window->action(C::Logout)->isVisible());
        QVERIFY(child<QAction>(popup, "UploadtoMultipleHosts2")->isVisible());
        // The pop-up's items hold no key of their own: each key has one owner, the command.
        QVERIFY(child<QAction>(popup, "Cut1")->shortcut().isEmpty());
        // A menu draws the text after a tab in its shortcut column, so the user sees the key
        // although the item does not own it.
        QVERIFY(child<QAction>(popup, "Cut1")->text().endsWith("\tCtrl+X"));
        popup->hide();
    }

    // Qt treats a key that matches two active shortcuts as ambiguous and triggers neither action.
    // All actions below the window are therefore grouped by key, and a key with a second owner
    // fails, Ctrl+Del excepted.
    void noKeyHasTwoOwnersAtOnce()
    {
        open();
        QMap<QKeySequence, QList<QAction *>> owners;
        for (QAction *item : window->findChildren<QAction *>()) {
            if (item->shortcut().isEmpty())
                continue;
            // With this context a key acts only while the focus is in the widget that holds the
            // action or in its children. That is what lets Ctrl+Del have two owners in different
            // widgets.
            QCOMPARE(item->shortcutContext(), Qt::WidgetWithChildrenShortcut);
            owners[item->shortcut()] << item;
        }
        const QKeySequence ctrlDel(Qt::CTRL | Qt::Key_Delete);
        for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
            if (it.key() == ctrlDel) {
                QCOMPARE(it.value().size(), 2); // Delete in the tree and list, Clear in the log box
                continue;
            }
            QVERIFY2(it.value().size() == 1, qPrintable(it.key().toString()));
        }
    }

    // Sends the same key to both owners and tells them apart by the focus: the first press must
    // leave the log line alone, the second must leave the count of Delete triggers at 1.
    void ctrlDelDeletesInTheTreeAndClearsOnlyTheLog()
    {
        open();
        window->logBox()->addLine(">a line");
        QSignalSpy deletes(window->action(C::Delete), &QAction::triggered);
        auto *tree = child<QTreeView>(window, "Tree");
        // The focus decides which action gets the key, so it has to have arrived before the key is
        // sent.
        tree->setFocus();
        QTRY_VERIFY(tree->hasFocus());
        QTest::keyClick(tree, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(deletes.size(), 1);
        QCOMPARE(desktop->beeps, 1); // the volume itself is never deleted
        QCOMPARE(window->logBox()->lines(), QStringList({">a line"}));

        window->logBox()->setFocus();
        QTRY_VERIFY(window->logBox()->hasFocus());
        QTest::keyClick(window->logBox(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(deletes.size(), 1);
        QVERIFY(window->logBox()->lines().isEmpty());
    }

    void settingsGiveTheLogItsLimitAndColours()
    {
        // Loaded, not default-constructed, so the short time-outs saved by init() stay.
        FtpSettings settings = FtpSettings::load();
        settings.maxInfoBox = 3;
        // The lowest byte is red: 0x0000FF becomes QColor(255, 0, 0) and 0xFF0000 becomes
        // QColor(0, 0, 255). Green reads the same in either byte order, so the red and blue values
        // are the ones that would reveal a swap.
        settings.infoBox = 0x00FF00;     // 0x00BBGGRR: green
        settings.infoBoxFont = 0x0000FF; // red
        settings.listFont = 0xFF0000;    // blue
        QVERIFY(settings.save());
        open();
        // Five lines against a limit of 3: the oldest two are dropped and 3, 4 and 5 stay in
        // order.
        for (const char *line : {"1", "2", "3", "4", "5"})
            window->logBox()->addLine(line);
        QCOMPARE(window->logBox()->lines(), QStringList({"3", "4", "5"}));
        QCOMPARE(window->logBox()->palette().color(QPalette::Base), QColor(0, 255, 0));
        QCOMPARE(window->logBox()->palette().color(QPalette::Text), QColor(255, 0, 0));
        QCOMPARE(child(window, "ListReport")->palette().color(QPalette::Text), QColor(0, 0, 255));
        QVERIFY(window->logBox()->font().bold());
    }

    void hidingTheLogBoxAndShowingItAgainGivesFiftyPixels()
    {
        open();
        auto *splitter = child<QSplitter>(window, "Splitter2");
        // A height other than 50, so that the 50 found at the end cannot be the old height kept or
        // restored. QSplitter reports 0 for a hidden widget.
        splitter->setSizes({200, 150}); // the user's own height
        window->action(C::InformationBox)->trigger();
        QCOMPARE(splitter->sizes().at(1), 0);
        window->action(C::InformationBox)->trigger();
        QCOMPARE(splitter->sizes().at(1), 50);
        QVERIFY(window->action(C::InformationBox)->isChecked());
    }

    void savesTheLogWhereTheUserChose()
    {
        open();
        QString proposed;
        const QString target = QDir(ProgramFolder::path()).filePath("chosen.log");
        // The chooser stands in for the file dialog. It records the proposed name and returns
        // another path, which shows that the log goes to the answer and not to the proposal. It
        // captures locals by reference, so it must not be called after this test.
        window->setSaveFileChooser([&](QWidget *, const QString &name) {
            proposed = name;
            return target;
        });
        window->logBox()->addLine(">PWD");
        window->logBox()->addLine("--->257 \"/\"");
        window->action(C::SaveLog)->trigger();
        QCOMPARE(proposed, ProgramFolder::filePath("corvane.log"));
        QFile saved(target);
        // Opened without QIODevice::Text, which would turn CR LF into LF on reading and hide the
        // line ends checked next. The last line ends in CR LF too.
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray(">PWD\r\n--->257 \"/\"\r\n"));
    }

    void viewModesAndGrid()
    {
        open();
        auto *list = child<FileListView>(window, "List");
        window->action(C::LargeIcons)->trigger();
        // The view mode shows in which child view is current, so the object name of the current
        // widget tells the two modes apart.
        QCOMPARE(list->currentWidget()->objectName(), QString("ListIcons"));
        QVERIFY(child<QToolButton>(window, "viewIconSB")->isChecked());
        window->action(C::ReportView)->trigger();
        QCOMPARE(list->currentWidget()->objectName(), QString("ListReport"));
        QVERIFY(!list->gridShown());
        child<QToolButton>(window, "ShowGridSB")->click();
        QVERIFY(list->gridShown());
    }

    // Files lying directly in TEMP go when the window closes, while a subfolder stays. Both are
    // created before open(), so they are leftovers from the window's point of view.
    void closingWithoutConnectionsAsksNothingAndEmptiesTemp()
    {
        const QString temp = ProgramFolder::filePath("TEMP");
        QVERIFY(QDir().mkpath(temp + "/keep"));
        QFile file(temp + "/opened.txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        open();
        // With no connection the close is accepted at once and close() returns true; with open
        // connections it returns false first, as the later tests show.
        QVERIFY(window->close());
        QTRY_VERIFY(!window);
        QVERIFY(desktop->boxes.isEmpty());
        QVERIFY(!QFile::exists(temp + "/opened.txt"));
        QVERIFY(QDir(temp + "/keep").exists());
    }

    void connectsAndShowsTheServersReplies()
    {
        ScriptedFtpPeer peer;
        login(peer).expect().send("215 UNIX Type: L8\r\n");
        open();
        QVERIFY(connectTo(peer));
        QCOMPARE(rootCaptions(window).size(), 2);
        QCOMPARE(rootCaptions(window).last(), QString("127.0.0.1[FTP]"));
        // The server reported "/pub" in its 257 reply; the window keeps folders with a closing
        // slash.
        QCOMPARE(window->currentFolder(), QString("/pub/"));
        QCOMPARE(window->serverIP(), QString("127.0.0.1"));
        auto *tree = child<QTreeView>(window, "Tree");
        QCOMPARE(tree->currentIndex().data().toString(), QString("pub"));
        for (C command : {C::BreakConnection, C::AsciiMode, C::BinaryMode, C::AutoMode})
            QVERIFY(window->action(command)->isEnabled());

        runToEnd(window, C::SystemProperties);
        QCOMPARE(desktop->messages().last(), QString("215 UNIX Type: L8"));
        const QStringList lines = window->logBox()->lines();
        QVERIFY(lines.contains(">SYST"));
        QCOMPARE(lines.last(), QString("--->215 UNIX Type: L8"));
        // An exact comparison, so any extra command sent during or after the login would fail it.
        // commands() cuts PORT down to its name, as its numbers change from run to run.
        QCOMPARE(commands(peer), LOGIN_COMMANDS + QStringList({"SYST"}));
    }

    // A listing the server does not finish, or refuses, leaves the rows listed before.
    void anUnfinishedListingKeepsTheRowsListedBefore()
    {
        ScriptedFtpPeer peer;
        // Two complete rows from the login are the state that both failed refreshes below must
        // preserve.
        login(peer, "/pub", "-rw-r--r-- 1 ftp ftp 5 Jan 01 00:00 one.txt\r\n-rw-r--r-- 1 ftp ftp 7 Jan 01 00:00 two\r\n");
        // The data ends inside a name with no line end, and 426 follows instead of 226. The half
        // row "thr" must not be shown, nor replace the two rows already there.
        peer.expect().send("200 PORT ok\r\n").expect().send("200 Type set to A\r\n").expect().send("150 ok\r\n")
            .connectData("127.0.0.1", "-rw-r--r-- 1 ftp ftp 9 Jan 01 00:00 thr")
            .send("426 Connection closed; transfer aborted\r\n");
        // LIST itself is refused here, so the script opens no data connection. Neither refresh has
        // a CWD step, unlike listing().
        peer.expect().send("200 PORT ok\r\n").expect().send("200 Type set to A\r\n").expect().send("550 Gone\r\n");
        open();
        QVERIFY(connectTo(peer));
        auto *list = child<FileListView>(window, "List");
        QCOMPARE(list->itemCount(), 2); // the login folder is listed at once
        QCOMPARE(list->model()->index(1, FileListColumn::Name).data().toString(), QString("two"));
        QCOMPARE(list->model()->index(1, FileListColumn::Type).data().toString(), QString());

        runToEnd(window, C::Refresh); // cut off mid-way
        QCOMPARE(window->logBox()->lines().last(), QString("--Listing of /pub/ not completed"));
        QCOMPARE(list->itemCount(), 2);
        QVERIFY(!window->isBusy());

        runToEnd(window, C::Refresh); // refused: nothing awaited
        QVERIFY(window->logBox()->lines().contains("--->550 Gone"));
        QCOMPARE(list->itemCount(), 2);
        QCOMPARE(window->currentFolder(), QString("/pub/"));
        QVERIFY(peer.waitFinished(5000));
        // One LIST from the login and one from each refresh: the failed listings were really asked
        // for and not skipped.
        QCOMPARE(peer.received().filter("LIST").size(), 3);
        QVERIFY(window->action(C::Refresh)->isEnabled());
    }

    // Ports end at 65535. Cut down to 16 bits, 70000 would become 4464, a valid port of some other
    // service, so the number has to be checked before it is narrowed. No peer is needed because
    // nothing may be sent.
    void aPortAboveTheRangeIsRefused()
    {
        open();
        window->setDialogRunner(quickAnswer("127.0.0.1", "70000"));
        runToEnd(window, C::QuickConnection);
        QCOMPARE(window->currentSocket(), -1);
        // Refused before any attempt, like a port that is no number: no connection, no retries.
        QCOMPARE(desktop->messages().last(), QString("'70000' is not a valid port number."));
        QVERIFY(window->logBox()->lines().filter(">Connecting socket to").isEmpty());
        QCOMPARE(rootCaptions(window).size(), 1);
        QVERIFY(!window->isBusy());
    }

    // A LIST inside another command's wait would mix the replies on the connection.
    void anExpansionWhileBusyClosesAgainWithItsPlaceholder()
    {
        ScriptedFtpPeer peer;
        // gate() holds back the reply to SYST until openGate(), so the window stays busy for as
        // long as the checks need, however fast the machine is.
        login(peer, "/pub", "drwxr-xr-x 2 ftp ftp 0 Jan 1 10:00 sub\r\n").expect().gate().send("215 late\r\n");
        open();
        QVERIFY(connectTo(peer));
        auto *tree = child<QTreeView>(window, "Tree");
        auto *model = qobject_cast<QStandardItemModel *>(tree->model());
        const QModelIndex pub = tree->currentIndex();
        QCOMPARE(FtpFolderTree::info(pub)->folderText(), QString("/pub/"));
        // Persistent, because the index is used later from the event loop, where a plain
        // QModelIndex could have gone stale.
        const QPersistentModelIndex sub = model->index(0, 0, pub);
        QCOMPARE(sub.data().toString(), QString("sub"));
        const int beepsBefore = desktop->beeps;
        bool checked = false;
        // Fires inside the qWait() loop of runToEnd(), while SYST is still waiting. The window is
        // the timer's context, so nothing runs if the window has gone.
        QTimer::singleShot(200, window, [&] {
            QVERIFY(window->isBusy());
            tree->expand(sub);
            QVERIFY(!tree->isExpanded(sub));
            // The placeholder has to survive the refused expansion, since it marks the folder as
            // not yet listed.
            QVERIFY(FolderTree::hasOnlyPlaceholder(model->itemFromIndex(sub)));
            QCOMPARE(desktop->beeps, beepsBefore + 1);
            peer.openGate();
            checked = true;
        });
        QVERIFY(runToEnd(window, C::SystemProperties));
        // A QVERIFY that fails inside the lambda leaves only the lambda. The flag shows that it
        // ran to its end, and catches a timer that did not fire at all.
        QVERIFY(checked);
        QCOMPARE(commands(peer).mid(LOGIN_COMMANDS.size()), QStringList({"SYST"}));
    }

    // The checks run inside the wait, from the event loop the wait runs.
    void whileBusyEveryCommandWaitsAndACloseIsDeferred()
    {
        ScriptedFtpPeer peer;
        // The gate keeps the SYST reply back until the close has been asked for; the last step
        // answers the QUIT that the close sends.
        login(peer).expect().gate().send("215 late\r\n").expect().send("221 Goodbye\r\n");
        open();
        QVERIFY(connectTo(peer));
        const int beepsBefore = desktop->beeps;
        bool checked = false;
        QTimer::singleShot(200, window, [&] {
            QVERIFY(window->isBusy());
            for (C command : {C::BreakConnection, C::UploadToMultipleHosts, C::Logout, C::SiteManager, C::NewFolder})
                QVERIFY(!window->action(command)->isEnabled());
            QVERIFY(window->action(C::Abort)->isEnabled());
            window->QuitSBClick(); // reached anyway: refused with the alert, nothing asked
            window->Logout1Click();
            QCOMPARE(desktop->beeps, beepsBefore + 2);
            QVERIFY(desktop->boxes.last().kind != "question");
            // One answer for the question of the first close(). It is queued after the two refused
            // calls, which must not ask anything.
            desktop->answers.push_back(true);
            QVERIFY(!window->close()); // the wait is cancelled; the close comes once it has unwound
            QVERIFY(!window->close()); // a second close meanwhile is ignored
            QVERIFY(window);
            peer.openGate();
            checked = true;
        });
        window->action(C::SystemProperties)->trigger();
        QVERIFY(window); // not destroyed under its own command
        QTRY_VERIFY(checked);
        QTRY_VERIFY(!window);
        // Counts the questions over the whole run: exactly one means that the second close() did
        // not ask again.
        int questions = 0;
        for (const ScriptedDesktop::Box &box : desktop->boxes)
            questions += box.kind == "question";
        QCOMPARE(questions, 1);
        // The late reply of the cancelled SYST was read before QUIT, so QUIT got its own.
        QTRY_COMPARE(peer.received().last(), QString("QUIT"));
    }

    void abortEndsTheWaitWithoutTellingTheServer()
    {
        ScriptedFtpPeer peer;
        // The first SYST gets its reply only after the Abort, and the second one is answered
        // differently, so the two replies can be told apart.
        login(peer).expect().gate().send("215 late\r\n").expect().send("215 again\r\n");
        open();
        QVERIFY(connectTo(peer));
        bool aborted = false;
        QTimer::singleShot(200, window, [&] {
            QVERIFY(window->isBusy());
            window->action(C::Abort)->trigger();
            aborted = true;
        });
        // Returns although the gate is still shut: the Abort ended the wait, not a reply.
        runToEnd(window, C::SystemProperties);
        QVERIFY(aborted);
        QVERIFY(!window->isBusy());
        QCOMPARE(window->logBox()->lines().last(), QString("--CANCELED--"));
        QVERIFY(window->action(C::SystemProperties)->isEnabled());
        // SYST is the last command the peer got, so the Abort sent nothing, not even ABOR.
        QCOMPARE(commands(peer), LOGIN_COMMANDS + QStringList({"SYST"}));

        // The late reply now arrives ahead of the second SYST's own. It has to be read and
        // dropped, or the box below would show "215 late" and each later command would get the
        // reply of the one before.
        peer.openGate();
        runToEnd(window, C::SystemProperties);
        QCOMPARE(desktop->messages().last(), QString("215 again"));
    }

    void aReplyThatNeverComesTimesOut()
    {
        FtpSettings settings = FtpSettings::load();
        // Saved before open() so that the window picks it up. The login runs under the same short
        // limit, which it meets because the peer answers each step at once.
        settings.rxTOut = 1;
        QVERIFY(settings.save());
        ScriptedFtpPeer peer;
        login(peer).expect(); // SYST is read and never answered
        open();
        QVERIFY(connectTo(peer));
        runToEnd(window, C::SystemProperties);
        QVERIFY(window->logBox()->lines().contains(">ERROR: Timeout"));
        QVERIFY(!window->isBusy());
        QVERIFY(window->action(C::SystemProperties)->isEnabled());
        // A time-out ends the command but not the connection, so it can still be broken by hand.
        QVERIFY(window->action(C::BreakConnection)->isEnabled());
    }

    void logoutUsesTheRootUnderThePointer()
    {
        ScriptedFtpPeer first("127.0.0.1");
        ScriptedFtpPeer second("127.0.0.2");
        // One more listing for each peer after its login: the press on the first server's root and
        // the return to the second folder each make the window list again.
        listing(login(first), "127.0.0.1", QByteArray());
        listing(login(second), "127.0.0.2", QByteArray());
        open();
        QVERIFY(connectTo(first, "127.0.0.1"));
        QVERIFY(connectTo(second, "127.0.0.2"));
        // Taken while both are connected; the number is needed after the logout to check that this
        // very socket was closed.
        const int firstSocket = window->connections().first();
        auto *tree = child<QTreeView>(window, "Tree");
        const QPersistentModelIndex secondFolder = tree->currentIndex();

        // The pointer was last pressed on the first server; the selection then went back to the second.
        auto *popup = child<QMenu>(window, "ListPopupmenu");
        const QModelIndex firstRoot = rootNamed(window, "127.0.0.1[FTP]");
        pressOn(tree, firstRoot);
        // Waits for idle as well as for the server, because a change of folder while the window is
        // still busy would be refused.
        QTRY_VERIFY(window->serverIP() == "127.0.0.1" && !window->isBusy());
        tree->setCurrentIndex(secondFolder);
        QTRY_VERIFY(window->serverIP() == "127.0.0.2" && !window->isBusy());
        emit tree->customContextMenuRequested(tree->visualRect(firstRoot).center());
        QTRY_VERIFY(popup->isVisible());
        QVERIFY(window->action(C::Logout)->isVisible());
        QVERIFY(!child<QAction>(popup, "UploadtoMultipleHosts2")->isVisible());
        popup->hide();

        desktop->answers.push_back(true);
        // The current folder belongs to the second server, yet the question must name the first,
        // whose root was under the pointer.
        window->action(C::Logout)->trigger();
        QCOMPARE(desktop->boxes.last().text, QString("Do you confirm that you want to Quit '127.0.0.1[FTP]'?"));
        QVERIFY(!TcpSocket::isOpen(firstSocket));
        QVERIFY(!rootCaptions(window).contains("127.0.0.1[FTP]"));
        QVERIFY(rootCaptions(window).contains("127.0.0.2[FTP]"));
        QVERIFY(window->logBox()->lines().contains(">CONNECTION with 127.0.0.1[FTP] has been CLOSED"));

        // The remembered node went with its branch: Logout finds nothing to ask about.
        const int boxes = desktop->boxes.size();
        // Calls the slot directly, past the action's state, so that the slot itself has to notice
        // that its node is gone.
        window->Logout1Click();
        QCOMPARE(desktop->boxes.size(), boxes);
    }

    void aServerThatClosesLosesItsBranch()
    {
        ScriptedFtpPeer peer;
        login(peer).close();
        open();
        QVERIFY(connectTo(peer));
        // Makes sure the peer has played its close before the refresh, so that the refresh meets a
        // closed connection and not one about to close.
        QVERIFY(peer.waitFinished(5000));
        runToEnd(window, C::Refresh); // CWD meets the closed connection
        QTRY_COMPARE(rootCaptions(window).size(), 1);
        QVERIFY(window->logBox()->lines().contains(">CONNECTION with 127.0.0.1[FTP] has been CLOSED"));
        QCOMPARE(window->currentSocket(), -1);
        QCOMPARE(window->currentFolder(), QString("/"));
        QVERIFY(!window->isBusy());
    }

    void closingWithTwoConnectionsAsksOnceAndQuitsBoth()
    {
        ScriptedFtpPeer first("127.0.0.1");
        ScriptedFtpPeer second("127.0.0.2");
        login(first).expect().send("221 Bye\r\n");
        login(second).expect().send("221 Bye\r\n");
        // A baseline instead of zero: the check at the end asks only that this window left no
        // socket behind.
        const int openBefore = SocketTable::instance().openCount();
        open();
        QVERIFY(connectTo(first, "127.0.0.1"));
        QVERIFY(connectTo(second, "127.0.0.2"));
        // A single answer for two connections, as the question is asked once for the whole window.
        desktop->answers.push_back(true);
        QVERIFY(!window->close()); // QUIT goes out on both first; the window goes when it has
        QTRY_VERIFY(!window);
        int questions = 0;
        for (const ScriptedDesktop::Box &box : desktop->boxes) {
            if (box.kind == "question") {
                ++questions;
                QCOMPARE(box.text, QString("There are still open connections. Do you want to close them?"));
                QCOMPARE(box.title, QString("Corvane FTP Suite"));
            }
        }
        QCOMPARE(questions, 1);
        QCOMPARE(first.received().last(), QString("QUIT"));
        QCOMPARE(second.received().last(), QString("QUIT"));
        QCOMPARE(SocketTable::instance().openCount(), openBefore);
    }

    void answeringNoKeepsTheWindowAndItsConnection()
    {
        ScriptedFtpPeer peer;
        login(peer);
        open();
        QVERIFY(connectTo(peer));
        // After a No the window and its socket stay as they were; cleanup() then drops the
        // connection and closes the window.
        desktop->answers.push_back(false);
        QVERIFY(!window->close());
        QVERIFY(window);
        QCOMPARE(window->connections().size(), 1);
        QVERIFY(TcpSocket::isOpen(window->connections().first()));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included after it, or
// its meta-object would be missing at link time.
CORVANE_QTEST_MAIN(FTPTest)
#include "tst_FTP.moc"
