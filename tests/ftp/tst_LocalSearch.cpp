/*
 * Runs LocalSearch over small trees built in a temporary folder and checks its outcome and hits.
 * The search() helper collects each path from the found signal while the coroutine runs, then
 * returns the hits together with the final result. It can also cancel from within that signal,
 * which is how a search stopped half-way is produced.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include "LocalSearch.h"
#include "TestFiles.h"

namespace {

struct SearchRun {
    LocalSearch::Result result;
    QStringList hits;
};

// QCoro::waitFor() runs an event loop until the task ends, so the signal handler, which captures
// locals by reference, works while they are still alive.
SearchRun search(const QString &folder, const QString &name, bool cancelAtFirstHit = false)
{
    LocalSearch search;
    SearchRun run;
    QObject::connect(&search, &LocalSearch::found, [&](const QByteArray &path) {
        run.hits << QString::fromUtf8(path);
        if (cancelAtFirstHit)
            search.cancel();
    });
    run.result = QCoro::waitFor(search.run(folder, name));
    return run;
}

} // namespace

// Names compare without regard to case; hidden entries are passed over; a link to a folder is
// followed, and a link back up does not walk the tree again.
TEST(LocalSearch, FindsByNameWithoutCaseAndEndsALinkLoop)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    ASSERT_TRUE(writeFile(root + "ReadMe.TXT"));
    ASSERT_TRUE(writeFile(root + "a/readme.txt"));
    ASSERT_TRUE(writeFile(root + "a/b/README.txt"));
    ASSERT_TRUE(writeFile(root + "a/b/readme.txt.bak"));
    ASSERT_TRUE(writeFile(root + ".hidden/readme.txt"));
    ASSERT_TRUE(writeFile(root + "a/.readme.txt"));
    ASSERT_TRUE(writeFile(root + "other/x"));
    // Folder "a" can now be reached by two paths, and the next link leads back to the root. Of the
    // files, three match: ReadMe.TXT, a/readme.txt and a/b/README.txt; the ".bak" name fails
    // because the whole name must match.
    ASSERT_TRUE(QFile::link(root + "a", root + "other/to-a"));
    ASSERT_TRUE(QFile::link(root, root + "a/b/loop"));

    const SearchRun run = search(root, "readme.TXT");
    EXPECT_EQ(run.result.outcome, LocalSearch::Outcome::Completed);
    QStringList hits = run.hits;
    hits.sort();
    // Each file once: through the link or through its folder, whichever the walk meets first.
    ASSERT_EQ(hits.size(), 3) << hits.join('\n').toStdString();
    EXPECT_TRUE(hits.contains(root + "ReadMe.TXT"));
    for (const QString &hit : hits) {
        EXPECT_TRUE(hit.endsWith("/readme.txt", Qt::CaseInsensitive)) << hit.toStdString();
        EXPECT_FALSE(hit.contains("/.")) << hit.toStdString();
    }
}

// Folding ASCII letters alone would miss this file, as É and é lie outside ASCII.
TEST(LocalSearch, NonAsciiNamesCompareWithoutCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.path() + QString::fromUtf8("/sub/ÉTÉ.txt")));
    const SearchRun run = search(dir.path() + "/", QString::fromUtf8("été.TXT"));
    EXPECT_EQ(run.hits, QStringList {dir.path() + QString::fromUtf8("/sub/ÉTÉ.txt")});
}

TEST(LocalSearch, CancelKeepsTheHitsSoFar)
{
    QTemporaryDir dir;
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(writeFile(dir.path() + QString("/f%1/hit.txt").arg(i)));
    const SearchRun run = search(dir.path() + "/", "hit.txt", true);
    // Cancelling is an outcome of its own, and the bounds leave room for hits reported after the
    // cancel, but not for a walk through all 2000 folders.
    EXPECT_EQ(run.result.outcome, LocalSearch::Outcome::Cancelled);
    EXPECT_GE(run.hits.size(), 1);
    EXPECT_LT(run.hits.size(), 2000);
}

// An unreadable start folder must differ from a completed search without hits, and the error has
// to name the folder.
TEST(LocalSearch, AFolderThatCannotBeReadFailsAtTheStart)
{
    QTemporaryDir dir;
    const SearchRun run = search(dir.path() + "/missing/", "x");
    EXPECT_EQ(run.result.outcome, LocalSearch::Outcome::StartFailed);
    EXPECT_TRUE(run.result.error.contains("/missing/"));
    EXPECT_TRUE(run.hits.isEmpty());
}
