/*
 * Tests the options dialog from the settings file to its controls and back. Controls are found by
 * object name, changed or clicked as a user would, and the result is read with
 * FtpSettings::load(). mostrarform() blocks until the dialog ends, so the steps that drive it are
 * queued with a zero timer beforehand. The fixture removes the settings file before each test,
 * which makes the defaults the starting point, and its ScriptedDesktop records beeps and message
 * boxes.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "FtpSettings.h"
#include "IniFile.h"
#include "ProgramFolder.h"
#include "RenameCounter.h"
#include "ScriptedDesktop.h"
#include "SettingsFile.h"
#include "TestUtil.h"
#include "options.h"

namespace {

// Looks a child up by type and object name. The failed check prints the name, so a renamed control
// can be told from a wrong value. It is an EXPECT because ASSERT cannot be used in a function that
// returns a value.
template <class T>
T *control(QWidget *dialog, const char *name)
{
    T *found = dialog->findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(SettingsFile::path()); }

    ScriptedDesktop desktop;
};

// While the dialog is shown modally: change a spin edit and a colour, then end it as the user did.
enum class Ending { OK, Enter, Cancel, Esc, TitleBarClose };

// Plays one whole session with the dialog. The first timer fires inside the event loop of
// mostrarform(), makes the same two edits each time and then ends the dialog in the requested way.
void runDialog(Ending ending)
{
    TOptionsfrm dialog;
    // Answers at once with a fixed colour, so the click on Panel1 opens no dialog that would wait
    // for a user.
    dialog.setColorChooser([](QWidget *, const QColor &) { return std::optional<QColor>(QColor(0x11, 0x22, 0x33)); });
    QTimer::singleShot(0, &dialog, [&dialog, ending] {
        control<QSpinBox>(&dialog, "SpinEdit5")->setValue(45);
        control<QPushButton>(&dialog, "Panel1")->click();
        switch (ending) {
        case Ending::OK:
            control<QPushButton>(&dialog, "Button1")->click();
            break;
        case Ending::Enter: // on the swatch just clicked: OK is the default button
            QTest::keyClick(control<QPushButton>(&dialog, "Panel1"), Qt::Key_Return);
            break;
        case Ending::Cancel:
            control<QPushButton>(&dialog, "Button2")->click();
            break;
        case Ending::Esc: // pressed while editing, as the user would
            QTest::keyClick(control<QSpinBox>(&dialog, "SpinEdit5"), Qt::Key_Escape);
            break;
        case Ending::TitleBarClose:
            dialog.close();
            break;
        }
        // An ending that failed to close the dialog shows as a failed check, not as a hang.
        QTimer::singleShot(0, &dialog, [&dialog] {
            // Cancel is the way out here because it does not save, so it cannot make a broken
            // ending look like one that saved.
            if (dialog.isVisible())
                control<QPushButton>(&dialog, "Button2")->click();
        });
    });
    dialog.mostrarform();
}

} // namespace

TEST_F(OptionsTest, OkEnterAndTitleBarCloseSaveCancelAndEscDoNot)
{
    const struct {
        const char *name;
        Ending ending;
        bool saved;
    } CASES[] = {
        {"OK", Ending::OK, true},
        {"Enter", Ending::Enter, true},
        {"Cancel", Ending::Cancel, false},
        {"Esc", Ending::Esc, false},
        // Kept on purpose: closing from the title bar saves as OK does.
        {"title-bar close", Ending::TitleBarClose, true},
    };
    for (const auto &c : CASES) {
        QFile::remove(SettingsFile::path());
        runDialog(c.ending);
        const FtpSettings s = FtpSettings::load();
        // Without a saved file load() gives the defaults, 120 here, so the 45 typed in shows that
        // the dialog wrote it.
        EXPECT_EQ(s.cxTOut, c.saved ? 45 : 120) << c.name;
        // Colours are stored with red in the lowest byte: red 0x11, green 0x22 and blue 0x33
        // become 0x332211.
        EXPECT_EQ(s.infoBox, c.saved ? 0x332211 : 0xD7FBFF) << c.name;
        // A cancelled dialog must not even create the file.
        EXPECT_EQ(QFile::exists(SettingsFile::path()), c.saved) << c.name;
    }
}

TEST_F(OptionsTest, ShowsTheStoredSettingsAndWritesThemBack)
{
    FtpSettings stored;
    stored.email = "anon@example.com";
    stored.packetLength = 2048;
    stored.noopInterval = 0;
    stored.maxInfoBox = 40;
    stored.listFont = 0x00FF00;
    stored.soundFile = "/snd/ding.wav";
    stored.actionSound = true;
    stored.showWelcome = false;
    ASSERT_TRUE(stored.save());

    TOptionsfrm dialog;
    // The whole structure is compared twice: as the dialog shows it, and as the file holds it
    // after OK. stored may be captured by reference because mostrarform() returns before it goes
    // out of scope.
    QTimer::singleShot(0, &dialog, [&dialog, &stored] {
        EXPECT_EQ(dialog.shownSettings(), stored);
        EXPECT_EQ(control<QTabWidget>(&dialog, "PageControl1")->currentIndex(), 0);
        EXPECT_TRUE(control<QLineEdit>(&dialog, "Edit1")->isEnabled());
        control<QPushButton>(&dialog, "Button1")->click();
    });
    dialog.mostrarform();
    EXPECT_EQ(FtpSettings::load(), stored);
}

TEST_F(OptionsTest, OkRewritesTheSettingsFileOnce)
{
    // Saved before the counter is made, so this first write is not counted and the dialog rewrites
    // an existing file.
    ASSERT_TRUE(FtpSettings().save());
    RenameCounter renames(SettingsFile::path());
    runDialog(Ending::OK);
    EXPECT_EQ(renames.count(), 1); // one atomic rewrite for all eighteen keys
    EXPECT_EQ(FtpSettings::load().cxTOut, 45);
}

TEST_F(OptionsTest, SoundOnWithoutAFileIsSavedAsOff)
{
    TOptionsfrm dialog;
    auto *checkBox1 = control<QCheckBox>(&dialog, "CheckBox1");
    EXPECT_FALSE(control<QLineEdit>(&dialog, "Edit1")->isEnabled());
    EXPECT_FALSE(control<QToolButton>(&dialog, "BrowseSB")->isEnabled());
    // Ticking the box enables the edit and the browse button, but with Edit1 still empty
    // shownSettings() reports the sound as off.
    checkBox1->click();
    EXPECT_TRUE(control<QLineEdit>(&dialog, "Edit1")->isEnabled());
    EXPECT_TRUE(control<QToolButton>(&dialog, "BrowseSB")->isEnabled());
    EXPECT_FALSE(dialog.shownSettings().actionSound);
    ASSERT_TRUE(dialog.shownSettings().save());
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(IniFile(SettingsFile::path()).readInteger("Sound", "ActionSound", -1), 0);
}

// The extension is compared without regard to case. Another extension, or the empty string of a
// cancelled choice, leaves the name that was in the edit.
TEST_F(OptionsTest, BrowseTakesOnlyWaveFiles)
{
    const struct {
        const char *chosen;
        const char *expected;
    } CASES[] = {
        {"/snd/ding.wav", "/snd/ding.wav"},
        {"/snd/DING.WAV", "/snd/DING.WAV"},
        {"/snd/song.mp3", "/before.wav"},
        {"", "/before.wav"}, // cancelled
    };
    for (const auto &c : CASES) {
        TOptionsfrm dialog;
        QString filter;
        dialog.setFileChooser([&filter, &c](QWidget *, const QString &f) {
            filter = f;
            return QString(c.chosen);
        });
        // Has to come first: BrowseSB is disabled until the box is ticked, and click() does
        // nothing on a disabled button.
        control<QCheckBox>(&dialog, "CheckBox1")->click();
        control<QLineEdit>(&dialog, "Edit1")->setText("/before.wav");
        control<QToolButton>(&dialog, "BrowseSB")->click();
        EXPECT_EQ(control<QLineEdit>(&dialog, "Edit1")->text(), c.expected) << c.chosen;
        EXPECT_EQ(filter, "Audio WaveForm (*.wav)");
    }
}

TEST_F(OptionsTest, SpinEditRanges)
{
    TOptionsfrm dialog;
    EXPECT_EQ(control<QSpinBox>(&dialog, "SpinEdit8")->minimum(), 1); // a packet length of 0 hung transfers
    EXPECT_EQ(control<QSpinBox>(&dialog, "SpinEdit8")->maximum(), 32768);
    EXPECT_EQ(control<QSpinBox>(&dialog, "SpinEdit9")->minimum(), 0);
    EXPECT_EQ(control<QSpinBox>(&dialog, "SpinEdit9")->maximum(), 32768);
}

TEST_F(OptionsTest, DeleteTemporaryFilesBeepsAndSaysHowMany)
{
    QDir home(ProgramFolder::path());
    // Two files should go, this one beside the program and the one in TEMP, hence the 2 in the
    // message. The count is exact, so other files of this sort in the folder would change it.
    ASSERT_TRUE(writeFile(home.filePath("rest.ini"), "x"));
    ASSERT_TRUE(home.mkpath("TEMP"));
    ASSERT_TRUE(writeFile(home.filePath("TEMP/one.tmp"), "x"));
    TOptionsfrm dialog;
    control<QPushButton>(&dialog, "SpeedButton1")->click();
    EXPECT_EQ(desktop.beeps, 1);
    // An ASSERT, because the next lines index the first box.
    ASSERT_EQ(desktop.boxes.size(), 1);
    EXPECT_EQ(desktop.boxes[0].title, "CORVANE FTP");
    EXPECT_EQ(desktop.boxes[0].text, "2 files have been deleted!");
    EXPECT_FALSE(home.exists("rest.ini"));
}

TEST_F(OptionsTest, Screenshots)
{
    const QString shots = qEnvironmentVariable("CORVANE_SCREENSHOTS");
    // Runs on request: without the variable the test is skipped. With it, each page is saved under
    // its index, the first as options-0.png.
    if (shots.isEmpty())
        GTEST_SKIP() << "set CORVANE_SCREENSHOTS to a folder to look at the dialog";
    TOptionsfrm dialog;
    dialog.showSettings(FtpSettings());
    // show() returns at once, unlike mostrarform(), so the loop can switch pages and process
    // events before it grabs each one.
    dialog.show();
    auto *pages = control<QTabWidget>(&dialog, "PageControl1");
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        QCoreApplication::processEvents();
        dialog.grab().save(QString("%1/options-%2.png").arg(shots).arg(i));
    }
}
