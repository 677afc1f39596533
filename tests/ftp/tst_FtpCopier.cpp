// The copy, move and delete routines on the local disk: what completes, and what a move deletes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "EngineLog.h"
#include "FtpClipboard.h"
#include "FtpCopier.h"
#include "FtpEngine.h"
#include "FtpRemover.h"
#include "TestFiles.h"

namespace {

using Outcome = FtpCopier::Outcome;

// Gives each test a fresh tree under a temporary folder: src with a file and a nested folder, and
// an empty dst. Both questions of the copier are answered with m_yes, which starts as false, so a
// test must opt in to replacing or continuing. Question texts collect in m_questions and the
// refused signal's texts in m_refused. Paths given to the helpers are relative to the temporary
// folder.
class LocalCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(m_root.path()).mkpath("src/tree/sub"));
        ASSERT_TRUE(QDir(m_root.path()).mkpath("dst"));
        writeFile(path("src/a.txt"), "a");
        writeFile(path("src/tree/b"), "b");
        writeFile(path("src/tree/sub/c"), "c");
        QObject::connect(&m_copier, &FtpCopier::refused, [this](const QString &text) { m_refused << text; });
        m_copier.setReplaceRequest([this](QString text) { return answer(text); });
        m_copier.setContinueRequest([this](QString text) { return answer(text); });
    }
    // The text is taken by value because a coroutine keeps its own copy of such a parameter, while
    // a reference could dangle after a suspension.
    QCoro::Task<bool> answer(QString text)
    {
        m_questions << text;
        co_return m_yes;
    }
    QString path(const QString &relative) const { return m_root.filePath(relative); }
    FtpPlace local(const QString &relative) const
    {
        return FtpPlace {-1, QString(), path(relative)}; // a folder keeps its "/"
    }
    // waitFor blocks until the coroutine has finished, so the disk can be checked as soon as this
    // returns.
    Outcome move(const QString &source, const QString &folder)
    {
        return QCoro::waitFor(m_copier.move(local(source), local(folder)));
    }

    // Construction follows this order and destruction reverses it: the log, the remover and the
    // copier are built on the engine, and the copier on the remover, so those must come first.
    QTemporaryDir m_root;
    FtpEngine m_engine;
    EngineLog m_log {m_engine};
    FtpRemover m_remover {m_engine};
    FtpCopier m_copier {m_engine, m_remover};
    bool m_yes = false;
    QStringList m_questions;
    QStringList m_refused;
};

} // namespace

TEST_F(LocalCopy, MoveOfAFolderTree)
{
    // The destination is the folder that receives the tree; the source's own name is added below
    // it, which makes dst/tree/.
    EXPECT_EQ(move("src/tree/", "dst/"), Outcome::Completed);
    EXPECT_EQ(contents(path("dst/tree/sub/c")), "c");
    EXPECT_EQ(contents(path("dst/tree/b")), "b");
    EXPECT_FALSE(QFileInfo::exists(path("src/tree")));
}

// The source of a move stays whenever its copy did not complete.
TEST_F(LocalCopy, MoveKeepsTheSourceUnlessTheCopyCompleted)
{
    // Into its own folder: the alert, nothing copied.
    EXPECT_EQ(move("src/a.txt", "src/"), Outcome::NotCompleted);
    EXPECT_EQ(m_log.alerts, 1);
    // Into its own sub-folder: the Part's message.
    EXPECT_EQ(move("src/tree/", "src/tree/sub/"), Outcome::NotCompleted);
    // Still one after two failed moves: the first was reported by the alert alone and not by this
    // signal.
    ASSERT_EQ(m_refused.size(), 1);
    EXPECT_TRUE(m_refused.first().startsWith("The folder '" + path("src/tree/") + "' can not be copied.\r"));
    // Replace declined.
    writeFile(path("dst/a.txt"), "old");
    // m_yes is still false, so the question is answered with no.
    EXPECT_EQ(move("src/a.txt", "dst/"), Outcome::NotCompleted);
    EXPECT_EQ(m_questions.last(), "The file " + path("dst/a.txt") + " already exists.\rDo you want to replace it?");
    EXPECT_EQ(contents(path("dst/a.txt")), "old");
    // A FIFO in the tree is no file to copy: the tree is not whole.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("src/tree/sub/pipe")).constData(), 0600), 0);
    // sub/c could be copied, but one refused entry makes the whole tree not completed, so no part
    // of the source is deleted.
    EXPECT_EQ(move("src/tree/", "dst/"), Outcome::NotCompleted);
    EXPECT_EQ(contents(path("src/tree/sub/c")), "c");
    EXPECT_EQ(contents(path("src/a.txt")), "a");
}

// A destination that is the source folder under another name (a link) is the same folder.
TEST_F(LocalCopy, NeverOntoItselfThroughALink)
{
    // alias/a.txt and src/a.txt have different paths but are one file. Comparing the path strings
    // would miss that, and the delete at the end of the move would take the only copy.
    ASSERT_TRUE(QFile::link(path("src"), path("alias")));
    EXPECT_EQ(move("src/a.txt", "alias/"), Outcome::NotCompleted);
    EXPECT_EQ(contents(path("src/a.txt")), "a");
}

// After a Cut answered "replace", a second Paste finds the source gone and leaves the only copy.
TEST_F(LocalCopy, SecondPasteAfterACutKeepsTheOnlyCopy)
{
    writeFile(path("dst/a.txt"), "old");
    m_yes = true;
    FtpClipboard cut;
    cut.cut = true;
    cut.entries = {local("src/a.txt")};
    // paste returns one outcome per entry, in the order of the entries. This first one replaces
    // "old" with "a" and deletes the source.
    EXPECT_EQ(QCoro::waitFor(m_copier.paste(cut, local("dst/"))), QList<Outcome>({Outcome::Completed}));
    // The same clipboard again: the missing source has to be noticed before the existing
    // destination is touched.
    EXPECT_EQ(QCoro::waitFor(m_copier.paste(cut, local("dst/"))), QList<Outcome>({Outcome::NotCompleted}));
    EXPECT_EQ(contents(path("dst/a.txt")), "a");
    EXPECT_FALSE(QFileInfo::exists(path("src/a.txt")));
}

TEST_F(LocalCopy, ExistingFolderOnlyWhenTheUserContinues)
{
    ASSERT_TRUE(QDir(m_root.path()).mkpath("dst/tree"));
    // The answer is no here, so the tree stays in src although dst/tree is empty.
    EXPECT_EQ(move("src/tree/", "dst/"), Outcome::NotCompleted);
    EXPECT_TRUE(m_questions.last().startsWith("The folder " + path("dst/tree/") + " already exists."));
    EXPECT_TRUE(QFileInfo::exists(path("src/tree/b")));
    m_yes = true;
    EXPECT_EQ(move("src/tree/", "dst/"), Outcome::Completed);
    EXPECT_EQ(contents(path("dst/tree/b")), "b");
}

TEST_F(LocalCopy, DepthLimit)
{
    QString deep = "src/deep";
    // Makes MAX_DEPTH + 1 levels below src/deep: with a limit of 3 this would be deep/d/d/d/d,
    // deeper than the copier goes.
    for (int level = 0; level < FtpCopier::MAX_DEPTH + 1; ++level)
        deep += "/d";
    ASSERT_TRUE(QDir(m_root.path()).mkpath(deep));
    EXPECT_EQ(move("src/deep/", "dst/"), Outcome::NotCompleted);
    // The deepest folder still being there shows that the upper levels, which are within the
    // limit, were not deleted either.
    EXPECT_TRUE(QFileInfo::exists(path(deep)));
    EXPECT_FALSE(m_log.lines.filter("levels deep: not copied").isEmpty());
}

// An entry of copy.dat whose socket no longer names the recorded connection is not pasted, and
// with a Cut nothing is deleted.
TEST_F(LocalCopy, StaleConnectionFailsItsEntryOnly)
{
    FtpClipboard cut;
    cut.cut = true;
    // No such socket is open, so this entry fails, while the local one after it is still moved.
    cut.entries = {FtpPlace {999999, "127.0.0.1", "/pub/x"}, local("src/a.txt")};
    EXPECT_EQ(QCoro::waitFor(m_copier.paste(cut, local("dst/"))), QList<Outcome>({Outcome::NotCompleted, Outcome::Completed}));
    EXPECT_EQ(contents(path("dst/a.txt")), "a");
}

TEST_F(LocalCopy, RemoverRefusesRootsAndAsksForReadOnlyFiles)
{
    EXPECT_FALSE(QCoro::waitFor(m_remover.remove(FtpPlace {-1, QString(), "/"})));
    EXPECT_FALSE(QCoro::waitFor(m_remover.remove(FtpPlace {-1, QString(), "/proc/"})));
    // src/tree/../../ leads back to the test's own temporary folder; without the refusal the
    // checks below would have no files left.
    EXPECT_FALSE(QCoro::waitFor(m_remover.remove(FtpPlace {-1, QString(), path("src/tree/../../") })));
    EXPECT_TRUE(FtpRemover::isProtected(FtpPlace {3, "127.0.0.1", "/"}));
    // The folder is recorded without a closing "/" and still matches the place that has one. The
    // record belongs to socket 3, so the same path on socket 4 stays unprotected.
    FtpRemover::protectFolder(3, "/home/user");
    EXPECT_TRUE(FtpRemover::isProtected(FtpPlace {3, "127.0.0.1", "/home/user/"}));
    EXPECT_FALSE(FtpRemover::isProtected(FtpPlace {4, "127.0.0.1", "/home/user/"}));

    // Deleting a file on Unix depends on the rights of its folder, so mode 0444 alone would not
    // stop it. The question does.
    ASSERT_EQ(::chmod(QFile::encodeName(path("src/a.txt")).constData(), 0444), 0);
    QStringList asked;
    bool yes = false;
    // The request captures two locals by reference, so it may be asked only while this test body
    // runs.
    m_remover.setReadOnlyRequest([&](QString text) -> QCoro::Task<bool> {
        asked << text;
        co_return yes;
    });
    EXPECT_FALSE(QCoro::waitFor(m_remover.remove(local("src/a.txt"))));
    EXPECT_EQ(asked, QStringList({"The file 'a.txt' is ReadOnly. Do you really want to delete it?"}));
    yes = true;
    EXPECT_TRUE(QCoro::waitFor(m_remover.remove(local("src/a.txt"))));
    EXPECT_FALSE(QFileInfo::exists(path("src/a.txt")));
}

TEST_F(LocalCopy, RenameRefusesTakenAndBadNames)
{
    writeFile(path("src/b.txt"), "b");
    // b.txt is taken, and the system's rename would replace it without a word. The others are an
    // empty name, the two special folder names and a name that holds a path separator.
    for (const QString name : {"b.txt", "", ".", "..", "x/y"})
        EXPECT_FALSE(QCoro::waitFor(m_remover.rename(local("src/a.txt"), name))) << name.toStdString();
    EXPECT_EQ(contents(path("src/b.txt")), "b");
    // The new name is a bare name: the folder stays in src and becomes src/renamed.
    EXPECT_TRUE(QCoro::waitFor(m_remover.rename(local("src/tree/"), "renamed")));
    EXPECT_EQ(contents(path("src/renamed/b")), "b");
}
