/*
 * Checks how the default program for ftp links is set in a mimeapps.list file. The text edit,
 * withDefault(), is tested from a table without touching the disk. The disk tests go through
 * setDefault(), which joins prepareDefault() and write(), and look at a missing file, a symbolic
 * link and a path that cannot be read.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "MimeApps.h"
#include "XdgSandbox.h"

using Setup::MimeApps;

namespace {

const char *MIME = "x-scheme-handler/ftp";
const char *ID = "corvane-ftp-suite.desktop";

// The installer's two steps: the change worked out, then written. An error message, or empty.
QString setDefault(const QString &path)
{
    MimeApps::Change change;
    const QString error = MimeApps(path).prepareDefault(MIME, ID, &change);
    // write() is reached only with a change that was worked out without error, so a file that
    // could not be read is not written to.
    return error.isEmpty() ? MimeApps::write(change) : error;
}

// Here before and after are complete file contents. The previous field is the bare value the key
// had, with the blanks around it removed, or empty if the [Default Applications] group had no such
// key.
struct Case {
    const char *name;
    const char *before;
    const char *after;
    const char *previous;
};

// Each row changes one thing about the input, and all bytes outside the ftp line must come
// through. Of two duplicate keys the first gives the previous value, here a.desktop, and one line
// remains. A last line without a line end gets one before the key is added, or the two would run
// together. The key must match as a whole, so x-scheme-handler/ftps does not count as ftp.
const Case CASES[] = {
    {"no file", "", "[Default Applications]\nx-scheme-handler/ftp=corvane-ftp-suite.desktop\n", ""},
    {"other groups kept, group appended",
     "[Added Associations]\ntext/plain=gedit.desktop;\n",
     "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
     "x-scheme-handler/ftp=corvane-ftp-suite.desktop\n",
     ""},
    {"added after the group's last line, before the next group",
     "[Default Applications]\ntext/html=firefox.desktop\n\n[Added Associations]\nx-scheme-handler/ftp=x.desktop;\n",
     "[Default Applications]\ntext/html=firefox.desktop\nx-scheme-handler/ftp=corvane-ftp-suite.desktop\n\n"
     "[Added Associations]\nx-scheme-handler/ftp=x.desktop;\n",
     ""},
    {"replaced in place, comments and blanks kept",
     "# mine\n[Default Applications]\ntext/html=firefox.desktop\n x-scheme-handler/ftp = filezilla.desktop\n"
     "image/png=eog.desktop\n",
     "# mine\n[Default Applications]\ntext/html=firefox.desktop\nx-scheme-handler/ftp=corvane-ftp-suite.desktop\n"
     "image/png=eog.desktop\n",
     "filezilla.desktop"},
    {"a duplicate key is dropped",
     "[Default Applications]\nx-scheme-handler/ftp=a.desktop\nx-scheme-handler/ftp=b.desktop\n",
     "[Default Applications]\nx-scheme-handler/ftp=corvane-ftp-suite.desktop\n", "a.desktop"},
    {"CR LF lines keep their ends",
     "[Default Applications]\r\nx-scheme-handler/ftp=a.desktop\r\ntext/html=f.desktop\r\n",
     "[Default Applications]\r\nx-scheme-handler/ftp=corvane-ftp-suite.desktop\r\ntext/html=f.desktop\r\n",
     "a.desktop"},
    {"no final line end", "[Default Applications]\ntext/html=f.desktop",
     "[Default Applications]\ntext/html=f.desktop\nx-scheme-handler/ftp=corvane-ftp-suite.desktop\n", ""},
    {"the key in another group is not the default",
     "[Added Associations]\nx-scheme-handler/ftp=a.desktop;\n",
     "[Added Associations]\nx-scheme-handler/ftp=a.desktop;\n\n[Default Applications]\n"
     "x-scheme-handler/ftp=corvane-ftp-suite.desktop\n",
     ""},
    {"a longer key is another type",
     "[Default Applications]\nx-scheme-handler/ftps=a.desktop\n",
     "[Default Applications]\nx-scheme-handler/ftps=a.desktop\nx-scheme-handler/ftp=corvane-ftp-suite.desktop\n", ""},
};

} // namespace

TEST(MimeApps, EditsOnlyTheFtpDefault)
{
    for (const Case &c : CASES) {
        // Starts with a value that no row expects, so a row without a former default passes only
        // if withDefault() really empties it.
        QString previous = "unset";
        const QByteArray got = MimeApps::withDefault(c.before, MIME, ID, &previous);
        // Compared as std::string so that a mismatch is printed as readable text.
        EXPECT_EQ(got.toStdString(), std::string(c.after)) << c.name << "\ninput:\n" << c.before;
        EXPECT_EQ(previous.toStdString(), std::string(c.previous)) << c.name;
    }
}

// The sandbox creates only the home folder, so .config has to be made by write() as well.
TEST(MimeApps, CreatesTheFileAndItsFolder)
{
    XdgSandbox sandbox;
    const QString path = sandbox.home() + "/.config/mimeapps.list";
    ASSERT_EQ(setDefault(path).toStdString(), "");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[Default Applications]\nx-scheme-handler/ftp=corvane-ftp-suite.desktop\n"));
}

// A new file renamed over the link would replace it and leave the linked file with its old
// content. Both are checked: the link is still a link, and the new line is in its target.
TEST(MimeApps, FollowsASymbolicLinkInsteadOfReplacingIt)
{
    XdgSandbox sandbox;
    const QString target = sandbox.path() + "/dotfiles-mimeapps.list";
    const QString link = sandbox.path() + "/mimeapps.list";
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Default Applications]\ntext/html=f.desktop\n");
    }
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_EQ(setDefault(link).toStdString(), "");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("x-scheme-handler/ftp=corvane-ftp-suite.desktop\n"));
}

TEST(MimeApps, AFileThatCannotBeReadIsLeftAlone)
{
    XdgSandbox sandbox;
    const QString path = sandbox.path() + "/mimeapps.list";
    ASSERT_TRUE(QDir().mkdir(path)); // readable by nobody as a file, even by root
    const QString error = setDefault(path);
    // The message has to name the path, as that is what the user needs to find the file.
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(path).isDir());
}
