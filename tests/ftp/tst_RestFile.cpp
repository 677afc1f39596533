// The resume records in rest.ini: layout, look-up, consumption and the age rule.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

#include "EngineLog.h"
#include "IniFile.h"
#include "RestFile.h"

namespace {

// A fixed day keeps the age checks independent of the clock; records stored without a date get
// this one, written as 01/02/2001.
const QDate TODAY(2001, 2, 1);

// An empty date is filled in from the day given to EscriuRESTfile(); a date given here is stored
// as it stands, even one that cannot be read.
RestFile::Record record(const QString &ip, const QString &source, const QString &destination, qint64 marker,
                        const QString &date)
{
    return RestFile::Record {"RETR", ip, source, destination, marker, date};
}

QStringList summary(const QList<RestFile::Record> &records)
{
    QStringList lines;
    for (const RestFile::Record &r : records)
        lines << QString("%1 %2 %3 %4 %5").arg(r.ip, r.source, r.destination).arg(r.marker).arg(r.date);
    return lines;
}

// GoogleTest builds a new fixture for each test, so every test starts in an empty folder without a
// rest.ini.
class RestFileTest : public ::testing::Test {
protected:
    QString path() const { return m_folder.filePath("rest.ini"); }
    // A failing ASSERT in here leaves seed() alone, not the calling test, which goes on with fewer
    // records.
    void seed(const QList<RestFile::Record> &records)
    {
        RestFile rest(path());
        for (const RestFile::Record &r : records)
            ASSERT_TRUE(rest.EscriuRESTfile(r, TODAY));
    }
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(RestFileTest, AppendsInTheLayoutOfTheFile)
{
    // The marker lies above 4294967296, the range of 32 bits; cut to that size it would read back
    // as 705032704.
    seed({record("10.0.0.1", "/local/a.bin", "/pub/a.bin", 5000000000LL, QString())});
    const IniFile ini(path());
    EXPECT_EQ(ini.readString("REST", "TOTAL", ""), "1");
    EXPECT_EQ(ini.readString("TIPUS", "1", ""), "RETR");
    EXPECT_EQ(ini.readString("IP", "1", ""), "10.0.0.1");
    EXPECT_EQ(ini.readString("FITXERORIGEN", "1", ""), "/local/a.bin");
    EXPECT_EQ(ini.readString("FITXERDESTI", "1", ""), "/pub/a.bin");
    EXPECT_EQ(ini.readString("MARKER", "1", ""), "5000000000"); // 64-bit
    // The record was given no date, so this is TODAY as day/month/year.
    EXPECT_EQ(ini.readString("DATA", "1", ""), "01/02/2001");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &info), 0);
    // The file is readable and writable by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// One look-up per row: the records stored before it, the places looked up, what it returns and
// what stays (in order, renumbered from 1).
TEST_F(RestFileTest, LookUpConsumesMatchesAndPurgesOldRecords)
{
    struct Case {
        const char *name;
        QList<RestFile::Record> stored;
        qint64 marker;
        QStringList left;
    };
    // All rows look up the same address, source and destination. Each matching record is removed
    // and the last one's marker is returned, so 100 and then 200 gives 200; without a match the
    // marker is 0. Old records go in the same pass, whether or not they match.
    const Case cases[] = {
        {"no records", {}, 0, {}},
        {"two for the same places: both go, the second's marker",
         {record("1.2.3.4", "/r/a", "/l/a", 100, "01/02/2001"), record("1.2.3.4", "/r/a", "/l/a", 200, "01/02/2001")},
         200, {}},
        {"match, then an old one, then a kept one",
         {record("1.2.3.4", "/r/a", "/l/a", 100, "01/02/2001"), record("1.2.3.4", "/r/b", "/l/b", 7, "15/12/2000"),
          record("1.2.3.4", "/r/c", "/l/c", 9, "20/01/2001")},
         100, {"1.2.3.4 /r/c /l/c 9 20/01/2001"}},
        {"a destination differing in case does not match",
         {record("1.2.3.4", "/r/a", "/l/A", 100, "01/02/2001")}, 0, {"1.2.3.4 /r/a /l/A 100 01/02/2001"}},
        {"another address text does not match",
         {record("001.2.3.4", "/r/a", "/l/a", 100, "01/02/2001")}, 0, {"001.2.3.4 /r/a /l/a 100 01/02/2001"}},
        {"31/01 is kept on 01/02 (equal day numbers)",
         {record("9.9.9.9", "/x", "/y", 1, "31/01/2001")}, 0, {"9.9.9.9 /x /y 1 31/01/2001"}},
        {"a date that cannot be read is purged, the look-up goes on",
         {record("9.9.9.9", "/x", "/y", 1, "2001-01-31"), record("1.2.3.4", "/r/a", "/l/a", 42, "01/02/2001")}, 42, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a fresh file, or records left by the row before would be found.
        QFile::remove(path());
        seed(c.stored);
        RestFile rest(path());
        const RestFile::Taken taken = rest.take("1.2.3.4", "/r/a", "/l/a", TODAY);
        // Saving must also succeed when there was nothing to remove.
        EXPECT_TRUE(taken.saved);
        EXPECT_EQ(taken.marker, c.marker);
        EXPECT_EQ(summary(rest.records()), c.left);
    }
}

// The expected values fit a count with months of 30 days: 15/01 is day 45 and 15/02 day 75, a
// distance of 30 and still kept, while 16/02 makes 31 and is old. 31/01 and 01/02 both come to day
// 61.
TEST_F(RestFileTest, AgeRule)
{
    EXPECT_FALSE(RestFile::isOld("15/01/2001", QDate(2001, 2, 15)));
    EXPECT_TRUE(RestFile::isOld("15/01/2001", QDate(2001, 2, 16)));
    EXPECT_FALSE(RestFile::isOld("31/01/2001", QDate(2001, 2, 1)));
    // A date must have the exact form dd/mm/yyyy with a possible day and month; whatever else is
    // stored counts as old and is purged at the next look-up.
    for (const char *bad : {"", "1/2/2001", "32/01/2001", "01/13/2001", "aa/bb/cccc", "01/01/01"})
        EXPECT_TRUE(RestFile::isOld(bad, TODAY)) << bad;
}

// Keys beyond TOTAL are leftovers: never read, and the next record written takes their place.
TEST_F(RestFileTest, KeysBeyondTotalAreNeverRead)
{
    seed({record("1.2.3.4", "/r/a", "/l/a", 100, "01/02/2001"), record("5.6.7.8", "/r/z", "/l/z", 5, "01/02/2001")});
    RestFile rest(path());
    // The match was record 1, so record 2 moves down to 1 and TOTAL drops to 1, while the keys
    // numbered 2 stay behind.
    EXPECT_EQ(rest.take("1.2.3.4", "/r/a", "/l/a", TODAY).marker, 100);
    EXPECT_EQ(IniFile(path()).readString("IP", "2", ""), "5.6.7.8"); // left as it was
    // The places match but the address does not, so the record stays for the look-up on the next
    // line, which consumes it.
    EXPECT_EQ(rest.take("1.2.3.4", "/r/z", "/l/z", TODAY).marker, 0);
    EXPECT_EQ(rest.take("5.6.7.8", "/r/z", "/l/z", TODAY).marker, 5);
    EXPECT_EQ(rest.take("5.6.7.8", "/r/z", "/l/z", TODAY).marker, 0);

    IniFile damaged(path());
    damaged.writeString("REST", "TOTAL", "2000000000"); // no walk over two billion empty records
    // The raised TOTAL brings the leftover keys numbered 1 and 2 back into range, hence two
    // records.
    EXPECT_EQ(RestFile(path()).records().size(), 2);
    // With TOTAL at 0 the next record is written as number 1, over the leftover keys there.
    IniFile(path()).writeString("REST", "TOTAL", "0");
    ASSERT_TRUE(rest.EscriuRESTfile(record("7.7.7.7", "/n", "/m", 3, QString()), TODAY));
    EXPECT_EQ(summary(rest.records()), QStringList {"7.7.7.7 /n /m 3 01/02/2001"});
}

// A TOTAL of two thousand million with one record of that number: the look-up reads what is there.
TEST_F(RestFileTest, HugeRecordNumbersCostOnlyWhatTheFileHolds)
{
    IniFile ini(path());
    ini.writeString("REST", "TOTAL", "2000000000");
    ini.writeString("IP", "2000000000", "1.2.3.4");
    ini.writeString("FITXERORIGEN", "2000000000", "/r/a");
    ini.writeString("FITXERDESTI", "2000000000", "/l/a");
    ini.writeString("MARKER", "2000000000", "77");
    ini.writeString("DATA", "2000000000", "01/02/2001");
    RestFile rest(path());
    EXPECT_EQ(rest.take("1.2.3.4", "/r/a", "/l/a", TODAY).marker, 77);
    // The look-up consumed the record, so none is left under the huge number or under a new one.
    EXPECT_TRUE(rest.records().isEmpty());
}

// Two programs appending at once keep every record.
TEST_F(RestFileTest, ParallelWritersLoseNothing)
{
    constexpr int WRITERS = 4;
    constexpr int EACH = 25;
    QList<pid_t> children;
    for (int w = 0; w < WRITERS; ++w) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RestFile rest(path());
            bool ok = true;
            // The call stands before "&& ok" so that a failed write does not keep the later ones
            // from being tried.
            for (int i = 0; i < EACH; ++i)
                ok = rest.EscriuRESTfile(record("1.2.3.4", QString("/r/%1").arg(w), QString("/l/%1").arg(i), i + 1, QString()), TODAY) && ok;
            ::_exit(ok ? 0 : 1);
        }
        children << child;
    }
    // All children must have ended before the file is counted.
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const QList<RestFile::Record> all = RestFile(path()).records();
    // Four writers with 25 records each make 100. Two writers that read the same TOTAL would store
    // under the same number, and the count would fall short.
    EXPECT_EQ(all.size(), WRITERS * EACH);
    EXPECT_EQ(IniFile(path()).readInteger("REST", "TOTAL", 0), WRITERS * EACH);
}

// A folder at the file's path makes the write fail whatever the user's rights, which a read-only
// file would not do for root.
TEST_F(RestFileTest, AFailedWriteIsReported)
{
    QDir().mkpath(path()); // a folder where the file should be
    RestFile rest(path());
    EXPECT_FALSE(rest.EscriuRESTfile(record("1.2.3.4", "/a", "/b", 1, QString()), TODAY));
    EXPECT_FALSE(rest.errorString().isEmpty());
}
