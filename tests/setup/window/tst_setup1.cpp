/*
 * Drives the setup window as a user would, with keys, clicks and text typed into the folder edit,
 * and checks the boxes it shows and the files it installs. FormFixture supplies the sandbox, the
 * current folder and the scripted desktop that collects messages. Controls are looked up by object
 * name, so those names are part of what the tests rely on. Closing the window is what brings the
 * final message, whether or not an install took place.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "ScriptedDesktop.h"
#include "SetupFixture.h"
#include "setup1.h"

namespace {

const QString SUCCESS = "Corvane FTP Suite setup has been successful!";
const QString FAILURE = "Corvane FTP Suite setup has not been successful!";

// The form, opened from the distribution folder inside a sandboxed home.
struct FormFixture {
    // The current folder is changed before the form is made, because the form takes its source
    // folder from it.
    explicit FormFixture(QStringList arguments = {}) : previous(QDir::currentPath())
    {
        QDir::setCurrent(dist.source());
        form = std::make_unique<TForm1>(arguments, dist.paths());
        form->show();
    }
    // Runs before the members are destroyed, so the process has left the distribution folder by
    // the time the sandbox removes it.
    ~FormFixture() { QDir::setCurrent(previous); }

    // Gives nullptr when no child has both this name and this type.
    template <class T>
    T *control(const char *name) { return form->findChild<T *>(name); }

    // The order of the members matters: the sandbox comes first, so the environment is set before
    // the form is built, and the form comes last, so it is destroyed while desktop and sandbox
    // still exist.
    SetupFixture dist;
    QString previous;
    ScriptedDesktop desktop;
    std::unique_ptr<TForm1> form;
};

} // namespace

TEST(setup1, OpensWithTheProposedFolderUnderHome)
{
    FormFixture f;
    EXPECT_EQ(f.form->windowTitle(), QString("Corvane FTP Suite Setup"));
    EXPECT_EQ(f.form->size(), QSize(484, 361));
    for (const char *name : {"Label4", "Image2", "Label3", "DirectoryListBox1", "Label2", "DriveComboBox1",
                             "ProgressBar1", "edit1", "CheckBox1", "Button1", "Button2"})
        EXPECT_NE(f.form->findChild<QWidget *>(name), nullptr) << name;
    EXPECT_EQ(f.control<QLineEdit>("edit1")->text(), f.dist.home() + "/corvaneftp/");
    EXPECT_TRUE(f.control<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_TRUE(f.control<QPushButton>("Button1")->isDefault());
    EXPECT_EQ(f.form->FSourceFolder, f.dist.source());
    // Failure is the starting state, so a window closed without an install reports failure with no
    // further step.
    EXPECT_TRUE(f.form->FSetupFailed);

    // A folder picked in the list is proposed like any other.
    auto *tree = f.control<QTreeView>("DirectoryListBox1");
    auto *model = qobject_cast<QFileSystemModel *>(tree->model());
    ASSERT_NE(model, nullptr);
    tree->setCurrentIndex(model->index(f.dist.source()));
    EXPECT_EQ(f.control<QLineEdit>("edit1")->text(), f.dist.source() + "/corvaneftp/");

    // Called directly, since the folder tree could only select folders that exist on this machine.
    f.form->DirectoryListBox1Change("/");
    EXPECT_EQ(f.form->FInstallFolder, QString("/corvaneftp/"));
    f.form->DirectoryListBox1Change("/srv/Apps");
    EXPECT_EQ(f.control<QLineEdit>("edit1")->text(), QString("/srv/Apps/corvaneftp/"));

    // Saves a picture of the window when SETUP_GRAB holds a file path; otherwise nothing is
    // written.
    if (const QByteArray grab = qgetenv("SETUP_GRAB"); !grab.isEmpty())
        f.form->grab().save(QString::fromLocal8Bit(grab));
}

// Button1 is the default button, so Enter could start the install. In the edit it must only
// complete the path: the window stays open, no box appears and the folder is not created.
TEST(setup1, EnterInTheFolderEditOnlyAddsTheSlash)
{
    FormFixture f;
    QLineEdit *edit = f.control<QLineEdit>("edit1");
    edit->setFocus();
    edit->setText(f.dist.home() + "/elsewhere");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), f.dist.home() + "/elsewhere/");
    EXPECT_EQ(f.form->FInstallFolder, f.dist.home() + "/elsewhere/");
    EXPECT_TRUE(f.form->isVisible());
    EXPECT_TRUE(f.desktop.boxes.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(f.dist.home() + "/elsewhere"));
}

TEST(setup1, OkInstallsAndReportsSuccessWithTheBarEmptyAgain)
{
    FormFixture f;
    f.control<QLineEdit>("edit1")->setText(f.dist.target());
    QTest::mouseClick(f.control<QPushButton>("Button1"), Qt::LeftButton);
    EXPECT_FALSE(f.form->isVisible());
    EXPECT_EQ(f.desktop.messages(), QStringList{SUCCESS});
    EXPECT_TRUE(QFileInfo(f.dist.target() + "corvaneftp").isFile());
    // The installer leaves the bar full, so 0 shows that the form reset it.
    EXPECT_EQ(f.control<QProgressBar>("ProgressBar1")->value(), 0);
}

// Covers the button, the Esc key and a plain close(). The argument --verbose shows that a single
// argument alone does not silence the message; it has to be -uninstall.
TEST(setup1, CancelAndEscReportFailureUnlessUninstallIsTheOnlyArgument)
{
    {
        FormFixture f;
        QTest::mouseClick(f.control<QPushButton>("Button2"), Qt::LeftButton);
        EXPECT_FALSE(f.form->isVisible());
        EXPECT_EQ(f.desktop.messages(), QStringList{FAILURE});
    }
    {
        FormFixture f({"--verbose"});
        QTest::keyClick(f.form.get(), Qt::Key_Escape);
        EXPECT_FALSE(f.form->isVisible());
        EXPECT_EQ(f.desktop.messages(), QStringList{FAILURE});
    }
    {
        FormFixture f({"-uninstall"});
        f.form->close();
        EXPECT_TRUE(f.desktop.boxes.isEmpty());
    }
}

TEST(setup1, AFailedInstallStillClosesWithTheFailureMessage)
{
    FormFixture f;
    // Removed after the form has opened, so the gap is met while copying. The copy error comes
    // first and the final message second.
    QFile::remove(f.dist.source() + "/setup");
    f.control<QLineEdit>("edit1")->setText(f.dist.target());
    f.control<QPushButton>("Button1")->click();
    const QStringList messages = f.desktop.messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains("\"setup\" is missing"));
    EXPECT_EQ(messages[1], FAILURE);
}
