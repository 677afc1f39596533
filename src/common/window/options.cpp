/*
 * Fills and reads a modal dialog of three tabs that edits one FtpSettings value. The constructor
 * builds the pages first, and each builder leaves its controls in members; showSettings() then
 * copies a settings value into them and shownSettings() reads them back. mostrarform() joins the
 * two: load, show, run the dialog, and save unless FCancelled is set. The chosen colours live in
 * m_colors, since the swatch buttons merely display them. The colour and file dialogs are reached
 * through replaceable functions.
 */
#include "options.h"

#include <climits>

#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Desktop.h"
#include "ProgramFolder.h"
#include "SettingsFile.h"
#include "TemporaryFiles.h"

namespace {

QLabel *buddyLabel(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

// QColorDialog reports a cancel as an invalid QColor; turning that into nullopt lets chooseColor()
// leave the swatch as it was.
std::optional<QColor> askColor(QWidget *parent, const QColor &initial)
{
    const QColor chosen = QColorDialog::getColor(initial, parent);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

QString askFile(QWidget *parent, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

} // namespace

TOptionsfrm::TOptionsfrm(QWidget *parent)
    : QDialog(parent), m_colorChooser(askColor), m_fileChooser(askFile)
{
    setObjectName("Optionsfrm");
    setWindowTitle("Options");

    m_pages = new QTabWidget;
    m_pages->setObjectName("PageControl1");
    m_pages->addTab(makeColorsPage(), "&Colors");
    m_pages->addTab(makePreferencesPage(), "&Preferences");
    m_pages->addTab(makeFtpOptionsPage(), "&FTP Options");
    m_pages->setCurrentIndex(0);

    auto *button1 = new QPushButton("&OK");
    button1->setObjectName("Button1");
    button1->setDefault(true);
    auto *button2 = new QPushButton("&Cancel");
    button2->setObjectName("Button2");
    connect(button1, &QPushButton::clicked, this, &TOptionsfrm::Button1Click);
    connect(button2, &QPushButton::clicked, this, &TOptionsfrm::Button2Click);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button1);
    buttons->addWidget(button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Gives the controls and m_colors defined values before any file is loaded. It must follow the
    // page builders, because showSettings() dereferences the five panels and the spin boxes 1 to 9
    // without a null check.
    showSettings(FtpSettings());
}

QWidget *TOptionsfrm::makeColorsPage()
{
    auto *page = new QWidget;
    page->setObjectName("TabSheet3");
    auto *grid = new QGridLayout(page);
    // Rows appear in this order on the page, while m_panels is indexed by the Swatch value. The
    // first row, for instance, is Panel4 but is stored at InfoBoxFont, index 3, so rows can be
    // reordered without touching showSettings().
    const struct {
        Swatch swatch;
        const char *objectName;
        const char *caption;
        void (TOptionsfrm::*click)();
    } ROWS[] = {
        {InfoBoxFont, "Panel4", "&Info Box Font Color:", &TOptionsfrm::Panel4Click},
        {InfoBox, "Panel1", "&Info Box Color:", &TOptionsfrm::Panel1Click},
        {FileGauge, "Panel2", "&File Gauge Color:", &TOptionsfrm::Panel2Click},
        {TotalGauge, "Panel3", "&Total Gauge Color:", &TOptionsfrm::Panel3Click},
        {ListFont, "Panel5", "&List Font Color:", &TOptionsfrm::Panel5Click},
    };
    int row = 0;
    for (const auto &r : ROWS) {
        auto *panel = new QPushButton;
        panel->setObjectName(r.objectName);
        panel->setFixedSize(72, 22);
        panel->setAutoDefault(false); // Enter stays with OK, as on a swatch that is only a panel
        connect(panel, &QPushButton::clicked, this, r.click);
        m_panels[r.swatch] = panel;
        grid->addWidget(buddyLabel(r.caption, panel), row, 0);
        grid->addWidget(panel, row, 1);
        ++row;
    }
    // The empty row after the last one takes the spare height, which keeps the swatches together
    // at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

QWidget *TOptionsfrm::makePreferencesPage()
{
    auto *page = new QWidget;
    page->setObjectName("TabSheet1");
    auto *grid = new QGridLayout(page);

    m_checkBox1 = new QCheckBox("Use Action &Sound:");
    m_checkBox1->setObjectName("CheckBox1");
    // clicked is emitted for the user's clicks but not for setChecked(), which is why
    // showSettings() calls CheckBox1Click() itself.
    connect(m_checkBox1, &QCheckBox::clicked, this, &TOptionsfrm::CheckBox1Click);
    m_edit1 = new QLineEdit;
    m_edit1->setObjectName("Edit1");
    m_edit1->setMinimumWidth(220);
    m_browseSB = new QToolButton;
    m_browseSB->setObjectName("BrowseSB");
    m_browseSB->setText("...");
    connect(m_browseSB, &QToolButton::clicked, this, &TOptionsfrm::BrowseSBClick);
    auto *sound = new QHBoxLayout;
    sound->addWidget(m_edit1, 1);
    sound->addWidget(m_browseSB);
    grid->addWidget(m_checkBox1, 0, 0);
    grid->addLayout(sound, 0, 1, 1, 2);

    QSpinBox *spin1 = makeSpin("SpinEdit1", 0, INT_MAX);
    grid->addWidget(buddyLabel("Info Box &Max number of lines:", spin1), 1, 0);
    grid->addWidget(spin1, 1, 1);
    grid->addWidget(new QLabel("(0 = infinite)"), 1, 2);

    m_edit2 = new QLineEdit;
    m_edit2->setObjectName("Edit2");
    grid->addWidget(buddyLabel("&E-mail address (Anonymous logins):", m_edit2), 2, 0);
    grid->addWidget(m_edit2, 2, 1, 1, 2);

    // A packet length of 0 made transfers loop for ever: the smallest is 1.
    QSpinBox *spin8 = makeSpin("SpinEdit8", 1, FtpSettings::MAX_PACKET_LENGTH);
    grid->addWidget(buddyLabel("Packet Length:", spin8), 3, 0);
    grid->addWidget(spin8, 3, 1);
    QSpinBox *spin9 = makeSpin("SpinEdit9", 0, 32768);
    grid->addWidget(buddyLabel("&NOOP Interval (s):", spin9), 4, 0);
    grid->addWidget(spin9, 4, 1);

    m_checkBox2 = new QCheckBox("Show Welcome");
    m_checkBox2->setObjectName("CheckBox2");
    m_checkBox2->setToolTip("Show Welcom Message at connection");
    grid->addWidget(m_checkBox2, 5, 0);

    auto *speedButton1 = new QPushButton(" Delete Temporal &Files");
    speedButton1->setObjectName("SpeedButton1");
    speedButton1->setAutoDefault(false);
    connect(speedButton1, &QPushButton::clicked, this, &TOptionsfrm::SpeedButton1Click);
    grid->addWidget(speedButton1, 6, 0);
    grid->setRowStretch(7, 1);
    return page;
}

QWidget *TOptionsfrm::makeFtpOptionsPage()
{
    auto *page = new QWidget;
    page->setObjectName("TabSheet2");
    auto *grid = new QGridLayout(page);
    const struct {
        const char *objectName;
        const char *caption;
        bool seconds;
    } ROWS[] = {
        {"SpinEdit2", "Connexion re-tries:", false},   {"SpinEdit3", "Transmission re-tries:", false},
        {"SpinEdit4", "Reception re-tries:", false},   {"SpinEdit5", "Connexion timeout:", true},
        {"SpinEdit6", "Transmission timeout:", true}, {"SpinEdit7", "Reception timeout:", true},
    };
    int row = 0;
    for (const auto &r : ROWS) {
        QSpinBox *spin = makeSpin(r.objectName, 0, INT_MAX);
        grid->addWidget(buddyLabel(r.caption, spin), row, 0);
        grid->addWidget(spin, row, 1);
        if (r.seconds)
            grid->addWidget(new QLabel("secs."), row, 2);
        ++row;
    }
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);
    return page;
}

// Makes a spin box and files it in m_spinEdit under the last digit of its name: "SpinEdit8" gives
// "8", so slot 8. One digit is read, so a name ending in 10 would land in slot 0 and be missed by
// showSettings(). The page builders together must make numbers 1 to 9.
QSpinBox *TOptionsfrm::makeSpin(const char *objectName, int minimum, int maximum)
{
    auto *spin = new QSpinBox;
    spin->setObjectName(objectName);
    spin->setRange(minimum, maximum);
    spin->setFixedWidth(90);
    m_spinEdit[QString(objectName).right(1).toInt()] = spin;
    return spin;
}

void TOptionsfrm::showSettings(const FtpSettings &s)
{
    setSwatch(InfoBox, FtpSettings::toColor(s.infoBox));
    setSwatch(FileGauge, FtpSettings::toColor(s.fileGauge));
    setSwatch(TotalGauge, FtpSettings::toColor(s.totalGauge));
    setSwatch(InfoBoxFont, FtpSettings::toColor(s.infoBoxFont));
    setSwatch(ListFont, FtpSettings::toColor(s.listFont));
    m_checkBox1->setChecked(s.actionSound);
    m_edit1->setText(s.soundFile);
    m_edit2->setText(s.email);
    m_checkBox2->setChecked(s.showWelcome);
    // Slot 0 is a filler so that each value's index equals its spin box's number. The order must
    // match the numbered reads in shownSettings(); swapping two entries here would save one
    // setting under the other's name.
    const int values[10] = {0, s.maxInfoBox, s.cxRT, s.txRT, s.rxRT, s.cxTOut, s.txTOut, s.rxTOut,
                            s.packetLength, s.noopInterval};
    // setValue() clamps to the box's range: a loaded packet length of 0 is shown as 1, and saved
    // as 1 when the dialog saves.
    for (int i = 1; i <= 9; ++i)
        m_spinEdit[i]->setValue(values[i]);
    CheckBox1Click();
}

FtpSettings TOptionsfrm::shownSettings() const
{
    // Starts from default settings, so a field without a line below comes back as its default and
    // not as the value that was loaded. A new setting needs a line here and one in showSettings().
    FtpSettings s;
    s.infoBox = FtpSettings::toColorRef(m_colors[InfoBox]);
    s.fileGauge = FtpSettings::toColorRef(m_colors[FileGauge]);
    s.totalGauge = FtpSettings::toColorRef(m_colors[TotalGauge]);
    s.infoBoxFont = FtpSettings::toColorRef(m_colors[InfoBoxFont]);
    s.listFont = FtpSettings::toColorRef(m_colors[ListFont]);
    // A ticked box with an empty file name counts as off, so a saved "on" comes with a file name,
    // though the file itself is not checked.
    s.actionSound = m_checkBox1->isChecked() && !m_edit1->text().isEmpty();
    s.soundFile = m_edit1->text();
    s.email = m_edit2->text();
    s.showWelcome = m_checkBox2->isChecked();
    s.maxInfoBox = m_spinEdit[1]->value();
    s.cxRT = m_spinEdit[2]->value();
    s.txRT = m_spinEdit[3]->value();
    s.rxRT = m_spinEdit[4]->value();
    s.cxTOut = m_spinEdit[5]->value();
    s.txTOut = m_spinEdit[6]->value();
    s.rxTOut = m_spinEdit[7]->value();
    s.packetLength = m_spinEdit[8]->value();
    s.noopInterval = m_spinEdit[9]->value();
    return s;
}

void TOptionsfrm::mostrarform()
{
    showSettings(FtpSettings::load());
    exec();
    // FCancelled decides, not exec()'s result: a title-bar close also ends exec() as rejected, yet
    // its values are to be saved.
    if (FCancelled)
        return;
    QString error;
    // The notice belongs to the parent window because this dialog has already closed by now. A
    // failed save loses the entered values when the caller drops the dialog, as the FTP window
    // does.
    if (!shownSettings().save(&error))
        Desktop::instance().notice(parentWidget(), QString("The options could not be saved to %1: %2")
                                                       .arg(SettingsFile::path(), error));
}

void TOptionsfrm::Button1Click()
{
    // Clears a cancel left over from an earlier run of the same dialog object, which would
    // otherwise make mostrarform() skip the save.
    FCancelled = false;
    accept();
}

void TOptionsfrm::Button2Click()
{
    FCancelled = true;
    reject();
}

// Esc cancels like the Cancel button; the title-bar close (closeEvent) leaves the flag clear and saves.
void TOptionsfrm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Button2Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TOptionsfrm::Panel1Click() { chooseColor(InfoBox); }
void TOptionsfrm::Panel2Click() { chooseColor(FileGauge); }
void TOptionsfrm::Panel3Click() { chooseColor(TotalGauge); }
void TOptionsfrm::Panel4Click() { chooseColor(InfoBoxFont); }
void TOptionsfrm::Panel5Click() { chooseColor(ListFont); }

void TOptionsfrm::chooseColor(Swatch swatch)
{
    // The current colour is handed over as the starting choice. Nothing reaches the file here; the
    // new colour waits in m_colors until mostrarform() saves.
    if (const std::optional<QColor> chosen = m_colorChooser(this, m_colors[swatch]))
        setSwatch(swatch, *chosen);
}

void TOptionsfrm::setSwatch(Swatch swatch, const QColor &color)
{
    // Keeps the value and its display in step: shownSettings() reads m_colors, while the user sees
    // the style sheet.
    m_colors[swatch] = color;
    m_panels[swatch]->setStyleSheet(
        QString("QPushButton { background-color: %1; border: 1px solid palette(dark); }").arg(color.name()));
}

void TOptionsfrm::CheckBox1Click()
{
    // Disabling the field keeps its text, so unticking and ticking the box again brings the same
    // file name back, and shownSettings() stores it even while the sound is off.
    const bool on = m_checkBox1->isChecked();
    m_edit1->setEnabled(on);
    m_browseSB->setEnabled(on);
}

void TOptionsfrm::BrowseSBClick()
{
    const QString chosen = m_fileChooser(this, "Audio WaveForm (*.wav)");
    // The filter does not stop a user from typing another name, so the suffix is tested again:
    // "ding.WAV" is taken, "ding.mp3" is ignored without a message. An empty result means the
    // dialog was cancelled.
    if (!chosen.isEmpty() && QFileInfo(chosen).suffix().toLower() == "wav")
        m_edit1->setText(chosen);
}

void TOptionsfrm::SpeedButton1Click()
{
    // Runs at once, independently of OK and Cancel: cancelling the dialog afterwards does not
    // bring the files back.
    const TemporaryFiles::Outcome outcome = TemporaryFiles::remove(ProgramFolder::path());
    Desktop::instance().beep();
    Desktop::instance().notice(this, outcome.message());
}
