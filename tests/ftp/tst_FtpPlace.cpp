/*
 * Checks path handling on remote and local places without any connection: containment of one
 * folder in another, names and parents, host comparison and the filter for plain file names. Most
 * remote places come from one helper with a fixed host, so their cases differ in the path alone.
 * The containment test for local places needs real folders and a link on disk, made in a temporary
 * directory.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FtpPlace.h"

namespace {

FtpPlace remote(const QString &path)
{
    return FtpPlace {7, "127.0.0.1", path};
}

} // namespace

// Whole components, letters with their case: "/x/ab/" is not inside "/x/a/".
TEST(FtpPlace, EsSubdirectoriComparesWholeComponents)
{
    struct Case {
        const char *destination, *source;
        bool inside;
    };
    // A folder counts as inside itself, and the source may lack its final slash. An empty source
    // contains nothing, not even "/".
    const Case CASES[] = {
        {"/x/a/", "/x/a/", true},      {"/x/a/b/", "/x/a/", true},  {"/x/ab/", "/x/a/", false},
        {"/x/a/", "/x/ab/", false},    {"/x/A/", "/x/a/", false},   {"/x/", "/x/a/", false},
        {"/x/a/b/", "/x/a", true},     {"/", "", false},            {"/any/", "/", true},
    };
    for (const Case &c : CASES) {
        EXPECT_EQ(FtpPlaces::EsSubdirectori(remote(c.destination), remote(c.source)), c.inside)
            << c.destination << " in " << c.source;
    }
}

// A local destination reached through a link into the source is inside it all the same.
TEST(FtpPlace, EsSubdirectoriResolvesLocalLinks)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("src/inner"));
    ASSERT_TRUE(QFile::link(root.filePath("src/inner"), root.filePath("alias")));
    const FtpPlace source {-1, QString(), root.filePath("src") + "/"};
    // Compared as text, "alias/" lies beside "src/"; only following the link to src/inner puts it
    // inside.
    EXPECT_TRUE(FtpPlaces::EsSubdirectori(FtpPlace {-1, QString(), root.filePath("alias") + "/"}, source));
    EXPECT_FALSE(FtpPlaces::EsSubdirectori(FtpPlace {-1, QString(), root.path() + "/"}, source));
}

TEST(FtpPlace, NamesAndFolders)
{
    EXPECT_EQ(remote("/a/b/").name(), "b");
    EXPECT_EQ(remote("/a/b").name(), "b");
    EXPECT_EQ(remote("/a/b/").parentFolder(), "/a/");
    EXPECT_EQ(remote("/a/b").parentFolder(), "/a/");
    // child() adds a missing separator, and a final slash for a folder.
    EXPECT_EQ(remote("/a").child("c d", true).path, "/a/c d/");
    EXPECT_EQ(remote("/a/").child("c", false).path, "/a/c");
    EXPECT_EQ(FtpPlaces::RetornaNomDirectori("/a/b/"), "b");
    EXPECT_EQ(FtpPlaces::retornamfitxerdesti("/a/b.txt"), "b.txt");
    EXPECT_FALSE(remote("/a").sameHost(FtpPlace {-1, QString(), "/a"}));
    EXPECT_TRUE(remote("/a").sameHost(FtpPlace {9, "127.0.0.1", "/b"})); // two logins, one server
}

TEST(FtpPlace, OnlyPlainNamesAreSentBack)
{
    for (const QByteArray name : {QByteArray("my file.txt"), QByteArray(" lead"), QByteArray("a..b")})
        EXPECT_TRUE(FtpPlaces::isPlainName(name)) << name.constData();
    // The last name needs its explicit length: without it the array would stop at the zero byte
    // and hold just "a", a plain name.
    for (const QByteArray name : {QByteArray(), QByteArray("."), QByteArray(".."), QByteArray("../x"),
                                  QByteArray("a/b"), QByteArray("/etc/x"), QByteArray("a\rDELE b"),
                                  QByteArray("a\nb"), QByteArray("a\0b", 3)})
        EXPECT_FALSE(FtpPlaces::isPlainName(name)) << name.constData();
}
