// The multi-host upload dialog with fake workers: rows, busy rules, cancelling (deleted rows too),
// reopening, and the messages of Upload.
#include <gtest/gtest.h>

#include <deque>

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "ProgramFolder.h"
#include "ScriptedDesktop.h"
#include "SiteListFile.h"
#include "TextFile.h"
#include "multipleupload.h"
#include "siteman.h"

namespace {

// What a fake worker was given and told; it outlives the worker, which the dialog frees at its end.
struct Record {
    // Copies of what the dialog passed to the worker factory, so they can still be compared after
    // the row has changed or gone.
    hoststruct host;
    QStringList files;
    qint64 total = 0;
    bool started = false;
    bool cancelled = false;
    QList<bool> answers;
};

// A worker the test drives by hand.
class FakeWorker : public UploadWorker {
public:
    // Keeps a reference, so the record must stay at its address for as long as the worker lives;
    // the fixture's deque provides that.
    explicit FakeWorker(Record &record) : record(record) {}
    void start() override { record.started = true; }
    void cancel() override
    {
        record.cancelled = true;
        // The end comes from the event loop and not from inside cancel(), so a test can still send
        // something between the two. With the worker as context, the timer is dropped if the
        // worker is freed first.
        QTimer::singleShot(0, this, [this] { finish(false); });
    }
    void answer(bool yes) override { record.answers << yes; }
    // There is no thread behind the fake, so a caller that waits for its end never has to block.
    bool waitEnded(int) override { return true; }

    void log(const QString &line) { emit logLine(record.host.Name + " = " + line); }
    void percent(int p) { emit percentChanged(p); }
    void ask() { emit questionAsked("Continue anyway?"); }
    void finish(bool stored) { emit ended(stored); }

    Record &record;
};

struct Site {
    const char *name, *address, *folder;
    int port;
};
// The three sites differ in what matters to an upload: a port of its own with a folder, no port
// and no folder, and the standard port with the root folder.
const Site SITES[] = {{"One", "127.0.0.1", "/pub/", 2121}, {"Two", "127.0.0.2", "", 0}, {"Three", "127.0.0.3", "/", 21}};

class MultipleUpload : public ::testing::Test {
protected:
    // The site list is written before the dialog exists, because addHost picks from it later. The
    // dialog then gets its worker factory and file chooser before its first reset.
    void SetUp() override
    {
        QVector<SiteListFile::Entry> entries;
        for (const Site &site : SITES) {
            SiteListFile::Entry entry;
            entry.site.Name = site.name;
            entry.site.Address = site.address;
            entry.site.Port = site.port;
            entry.site.Login = "ana";
            entry.site.Password = "secret";
            entry.site.RemoteFolder = site.folder;
            entries << entry;
        }
        const QStringList lines = SiteListFile::format(entries, SiteListFile::Layout::A);
        ASSERT_TRUE(TextFile::write(ProgramFolder::filePath("siteman.dat"), lines, TextFile::LineEnd::CrLf).isEmpty());
        dialog = std::make_unique<Tmultipleuploadfrm>([this](const hoststruct &host, const QStringList &list, qint64 total) {
            // The record goes in first, since the worker is built on a reference to it. The
            // returned pointer hands ownership to the dialog, and workers keeps only a guarded
            // pointer.
            records.push_back(Record{host, list, total});
            auto worker = std::make_unique<FakeWorker>(records.back());
            workers << worker.get();
            return worker;
        });
        dialog->setFileChooser([this](QWidget *) {
            ++chooserRuns;
            return chosen;
        });
        // Two files of 100 bytes each make the total of 200 that every worker is expected to
        // receive.
        for (const char *name : {"a.bin", "b.txt"})
            files << writeFile(name, QByteArray(100, 'x'));
        dialog->reset(files);
        dialog->show();
    }
    // The dialog goes first, while the records its workers refer to and the fixture its callbacks
    // capture are still there.
    void TearDown() override { dialog.reset(); }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }

    // Add Host, picking SITES[index] in the site manager.
    void addHost(int index)
    {
        // The runner keeps the index by value because it stays installed after addHost returns,
        // until another runner replaces it.
        dialog->setDialogRunner([index](QDialog &manager) {
            auto *tree = manager.findChild<QTreeWidget *>("tree");
            tree->setCurrentItem(tree->findItems(SITES[index].name, Qt::MatchExactly).value(0));
            manager.findChild<QPushButton *>("ConnectB")->click();
        });
        dialog->SpeedButton1Click();
    }

    QTreeWidget *table() const { return dialog->findChild<QTreeWidget *>("taula"); }
    QString cell(int row, int column) const { return table()->topLevelItem(row)->text(column); }
    QStringList column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < table()->topLevelItemCount(); ++row)
            texts << cell(row, column);
        return texts;
    }
    QAction *action(const char *name) const { return dialog->findChild<QAction *>(name); }
    QToolButton *button(const char *name) const { return dialog->findChild<QToolButton *>(name); }
    // Empty parts are skipped so that an empty log compares equal to an empty list and not to a
    // list with one empty string.
    QStringList log() const { return dialog->findChild<QPlainTextEdit *>("notes")->toPlainText().split('\n', Qt::SkipEmptyParts); }
    void select(int row) { table()->setCurrentItem(table()->topLevelItem(row)); }
    void uploadToAll()
    {
        for (int i = 0; i < 3; ++i)
            addHost(i);
        dialog->SpeedButton4Click();
    }

    ScriptedDesktop desktop;
    QTemporaryDir folder;
    QStringList files;
    QStringList chosen;
    int chooserRuns = 0;
    // A deque because push_back leaves references to its elements valid; a vector would move the
    // records when it grows and strand the earlier workers' references.
    std::deque<Record> records;       // in the order the workers were made
    QList<QPointer<FakeWorker>> workers; // null once the dialog has freed them
    std::unique_ptr<Tmultipleuploadfrm> dialog;
};

} // namespace

TEST_F(MultipleUpload, AddHostMakesARowFromTheChosenSiteAndEnablesUpload)
{
    EXPECT_FALSE(button("SpeedButton4")->isEnabled());
    addHost(0);
    ASSERT_EQ(table()->topLevelItemCount(), 1);
    EXPECT_EQ(cell(0, 0), "One - [127.0.0.1]");
    EXPECT_EQ(column(1), QStringList{"ana"});
    EXPECT_EQ(column(2), QStringList{"/pub/"});
    EXPECT_EQ(column(3), QStringList{"0"});
    EXPECT_EQ(column(4), QStringList{"YES"});
    EXPECT_TRUE(button("SpeedButton4")->isEnabled());

    // This runner returns without touching the manager, so no site is chosen and the row count has
    // to stay at one.
    dialog->setDialogRunner([](QDialog &) {}); // the site manager closed without Connect
    dialog->SpeedButton1Click();
    EXPECT_EQ(table()->topLevelItemCount(), 1);
    select(0);
    dialog->SpeedButton2Click();
    EXPECT_EQ(table()->topLevelItemCount(), 0);
    // Upload is disabled again once the last row is deleted, unlike after a reset, which leaves
    // the button as it was.
    EXPECT_FALSE(button("SpeedButton4")->isEnabled());
}

TEST_F(MultipleUpload, UploadStartsOneWorkerPerRowEachReachingItsOwnRow)
{
    uploadToAll();
    // An assertion that stops the test, because the code below indexes workers and records up to
    // 2.
    ASSERT_EQ(workers.size(), 3);
    EXPECT_EQ(column(4), QStringList({"NO", "NO", "NO"}));
    EXPECT_TRUE(dialog->isBusy());
    for (const Record &record : records) {
        EXPECT_TRUE(record.started);
        EXPECT_EQ(record.files, files);
        EXPECT_EQ(record.total, 200);
        EXPECT_EQ(record.host.Password, "secret");
    }
    EXPECT_EQ(records[0].host.Port, 2121) << "the site's port is carried";
    // Port holds what the site list gave, 0 for the second site, while port() turns that 0 into
    // 21.
    EXPECT_EQ(records[1].host.port(), 21) << "no port stands for 21";
    EXPECT_EQ(records[2].host.Folder, "/");

    workers[1]->percent(40);
    workers[1]->log(">STOR a.bin");
    // Runs the event loop once, so whatever the dialog does on a queued signal has happened before
    // the table is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(column(3), QStringList({"0", "40", "0"}));
    EXPECT_EQ(log(), QStringList{"Two = >STOR a.bin"});

    workers[0]->finish(true);
    // A failed upload frees its row just as a stored one does: column 4 goes back to YES for both,
    // and the dialog stays busy until the third worker ends.
    workers[1]->finish(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(column(4), QStringList({"YES", "YES", "NO"}));
    EXPECT_TRUE(dialog->isBusy());
    workers[2]->finish(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_EQ(desktop.beeps, 3) << "every worker's end beeps";
}

TEST_F(MultipleUpload, WhileBusyNewWorkIsRefusedAndTheMenusFollow)
{
    uploadToAll();
    // The row menu's actions depend on the current row, so one is selected before their state is
    // checked.
    select(1);
    chosen = {files[0]};
    int managerRuns = 0;
    dialog->setDialogRunner([&](QDialog &) { ++managerRuns; });
    // The handlers are called directly and not through their buttons, so the refusal has to come
    // from the handlers and not just from a disabled control.
    dialog->SpeedButton1Click(); // Add Host
    dialog->SpeedButton2Click(); // Delete Host
    dialog->SpeedButton4Click(); // Upload
    dialog->AddFile1Click();
    EXPECT_EQ(managerRuns, 0);
    EXPECT_EQ(table()->topLevelItemCount(), 3);
    EXPECT_EQ(workers.size(), 3);
    EXPECT_EQ(chooserRuns, 0);
    EXPECT_FALSE(action("ChangeFolder1")->isEnabled());
    EXPECT_FALSE(action("DeleteEntry2")->isEnabled());
    EXPECT_TRUE(action("CancelTHISUpload1")->isEnabled());
    EXPECT_FALSE(action("AddFile1")->isEnabled());
    EXPECT_FALSE(action("DeleteEntry1")->isEnabled());

    for (FakeWorker *worker : workers)
        worker->finish(true);
    QTest::qWait(10);
    EXPECT_TRUE(action("ChangeFolder1")->isEnabled());
    EXPECT_FALSE(action("CancelTHISUpload1")->isEnabled());
    dialog->AddFile1Click();
    // The chooser hands back files[0], which is already listed, so the two files become three
    // entries.
    EXPECT_EQ(dialog->findChild<QListWidget *>("FitxersAPujar")->count(), 3) << "the same file twice is allowed";
}

TEST_F(MultipleUpload, CancelThisUploadStopsOnlyTheSelectedRow)
{
    uploadToAll();
    select(2);
    dialog->CancelTHISUpload1Click();
    // Sent after cancel() but before the loop has delivered the worker's end, which is the moment
    // when a late line could still reach the log.
    workers[2]->log("late line");
    QTest::qWait(10);
    EXPECT_TRUE(records[2].cancelled);
    EXPECT_FALSE(records[0].cancelled || records[1].cancelled);
    EXPECT_EQ(column(4), QStringList({"NO", "NO", "YES"}));
    EXPECT_TRUE(log().isEmpty()) << "what a cancelled worker sends is dropped";
}

// Rows deleted while uploading keep their workers; closing stops every one of them.
TEST_F(MultipleUpload, CloseCancelsEveryWorkerADeletedRowsIncluded)
{
    uploadToAll();
    select(0);
    // The Delete key removes a row even while its upload runs, whereas SpeedButton2Click, as
    // tested above, leaves the rows alone when busy.
    QTest::keyClick(table(), Qt::Key_Delete);
    EXPECT_EQ(table()->topLevelItemCount(), 2);
    workers[0]->log("still going");
    QCoreApplication::processEvents();
    EXPECT_EQ(log(), QStringList{"One = still going"}) << "a deleted row's worker still logs";

    dialog->SpeedButton3Click();
    EXPECT_FALSE(dialog->isVisible());
    for (const Record &record : records)
        EXPECT_TRUE(record.cancelled) << record.host.Name.toStdString();
    // The dialog hides at once but the workers end only from the event loop, so the running count
    // is polled until it reaches zero.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->workers().runningCount() == 0; }, 2000));
    EXPECT_EQ(column(4), QStringList({"YES", "YES"}));
    // A wait cursor set during the closing must have been taken off again, or it would stay on the
    // whole application.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(MultipleUpload, UploadRefusesNoFilesUnreadableFilesAndTwoFilesOfOneName)
{
    addHost(0);
    addHost(1);
    // A first good upload leaves 50 in a row's progress column, which shows that the end of a
    // worker does not reset it.
    dialog->SpeedButton4Click();
    workers[0]->percent(50);
    workers[0]->finish(true);
    workers[1]->finish(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(column(3), QStringList({"50", "0"}));

    // A second file called a.bin in another folder: both would get the same name on the server.
    // The folder has to exist before the copy is made.
    const QString sameName = QDir(folder.filePath("sub")).filePath("a.bin");
    QDir().mkpath(QFileInfo(sameName).path());
    QFile(files[0]).copy(sameName);
    struct Case {
        const char *name;
        QStringList list;
        QString message;
    };
    const Case cases[] = {
        {"no files", {}, "Sorry, There are not files selected to upload"},
        {"unreadable", {files[0], folder.filePath("gone.bin")}, folder.filePath("gone.bin")},
        {"same name", {files[0], sameName}, sameName},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The reset empties the table as well as the file list, so both hosts are added again in
        // each round.
        dialog->reset(c.list);
        addHost(0);
        addHost(1);
        // Only the refused attempt may count, so the records and boxes of earlier uploads and
        // rounds are dropped just before it.
        records.clear();
        desktop.boxes.clear();
        dialog->SpeedButton4Click();
        EXPECT_TRUE(records.empty());
        EXPECT_EQ(column(3), QStringList({"0", "0"}));
        EXPECT_EQ(column(4), QStringList({"YES", "YES"}));
        // Must stop the test on failure, since first() on an empty list is not allowed.
        ASSERT_EQ(desktop.messages().size(), 1);
        EXPECT_TRUE(desktop.messages().first().contains(c.message)) << desktop.messages().first().toStdString();
    }
}

TEST_F(MultipleUpload, ChangeDestinationFolderDropsOneTrailingSlashButKeepsTheRoot)
{
    addHost(1);
    select(0);
    // For "/pub/incoming/" the last slash goes, but for "/" dropping it would leave an empty
    // folder, so it stays.
    for (const auto &[answer, stored] : {std::pair<QString, QString>{"/pub/incoming/", "/pub/incoming"}, {"/", "/"}}) {
        desktop.inputs.push_back(answer);
        dialog->ChangeFolder1Click();
        EXPECT_EQ(cell(0, 2), stored);
    }
    desktop.inputs.push_back(QString());
    dialog->ChangeFolder1Click();
    EXPECT_EQ(cell(0, 2), "/") << "an empty answer changes nothing";
    dialog->SpeedButton4Click();
    // The chosen site has no folder of its own, so "/" can only come from the change made in the
    // table.
    EXPECT_EQ(records.at(0).host.Folder, "/");
}

TEST_F(MultipleUpload, ReopeningEmptiesTheListsAndKeepsTheUploadButton)
{
    addHost(0);
    dialog->SpeedButton4Click();
    workers[0]->log("a line");
    workers[0]->finish(true);
    QCoreApplication::processEvents();
    // The path need not exist: a reset only lists the files, and whether they can be read is
    // checked when Upload is pressed.
    dialog->reset({"/tmp/x.bin"});
    EXPECT_EQ(table()->topLevelItemCount(), 0);
    EXPECT_TRUE(log().isEmpty());
    EXPECT_EQ(dialog->findChild<QListWidget *>("FitxersAPujar")->item(0)->text(), "/tmp/x.bin");
    EXPECT_TRUE(button("SpeedButton4")->isEnabled());
}

// Questions are asked one at a time, in order, and each answer goes to the worker that asked.
TEST_F(MultipleUpload, EachQuestionIsAnsweredToItsOwnWorker)
{
    uploadToAll();
    // The desktop hands out its answers in the order the boxes appear. The third worker asks first
    // and gets true; the first worker asks second and gets false.
    desktop.answers = {true, false};
    workers[2]->ask();
    workers[0]->ask();
    QCoreApplication::processEvents();
    EXPECT_EQ(records[2].answers, QList<bool>{true});
    EXPECT_EQ(records[0].answers, QList<bool>{false});
    EXPECT_TRUE(records[1].answers.isEmpty());
    EXPECT_EQ(desktop.boxes.value(0).title, "Corvane FTP Suite");
}
