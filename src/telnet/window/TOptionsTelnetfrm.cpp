#include "TOptionsTelnetfrm.h"

#include <optional>

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Desktop.h"
#include "FtpSettings.h"

TOptionsTelnetfrm::TOptionsTelnetfrm(QWidget *owner) : QDialog(owner)
{
    setObjectName("OptionsTelnetfrm");
    setWindowTitle("Telnet Options");
    m_colorChooser = [](QWidget *parent, const QColor &initial) { return QColorDialog::getColor(initial, parent); };
    m_fontChooser = [](QWidget *parent, const QFont &initial) -> std::optional<QFont> {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, initial, parent, QString(), QFontDialog::MonospacedFonts);
        return ok ? std::optional<QFont>(font) : std::nullopt;
    };

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName("PageControl1");
    auto *colors = new QWidget;
    auto *colorForm = new QFormLayout(colors);
    Panel1 = new QPushButton(colors);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedSize(60, 22);
    auto *colorLabel = new QLabel("Terminal &Background Color:", colors);
    colorLabel->setBuddy(Panel1);
    colorForm->addRow(colorLabel, Panel1);
    FontLabel = new QLabel(colors);
    FontLabel->setObjectName("FontLabel");
    SpeedButton1 = new QPushButton("Change &Font", colors);
    SpeedButton1->setObjectName("SpeedButton1");
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(FontLabel, 1);
    fontRow->addWidget(SpeedButton1);
    // The font dialog here has no colour of its own, so the font colour has a swatch beside it.
    FontColorB = new QPushButton(colors);
    FontColorB->setObjectName("FontColorB");
    FontColorB->setFixedSize(30, 22);
    FontColorB->setToolTip("Font colour");
    fontRow->addWidget(FontColorB);
    colorForm->addRow("Terminal font:", fontRow);
    CheckBox1 = new QCheckBox("Clear &Screen at Logout", colors);
    CheckBox1->setObjectName("CheckBox1");
    EchoCB = new QCheckBox("Local &Echo", colors);
    EchoCB->setObjectName("EchoCB");
    colorForm->addRow(CheckBox1);
    colorForm->addRow(EchoCB);
    tabs->addTab(colors, "&Colors && Settings");

    auto *telnet = new QWidget;
    auto *telnetForm = new QFormLayout(telnet);
    SpinEdit2 = new QSpinBox(telnet);
    SpinEdit2->setObjectName("SpinEdit2");
    SpinEdit2->setRange(1, 65535);
    auto *portLabel = new QLabel("Telnet &Port:", telnet);
    portLabel->setBuddy(SpinEdit2);
    telnetForm->addRow(portLabel, SpinEdit2);
    tabs->addTab(telnet, "  &Telnet  ");

    auto *ok = new QPushButton("&OK", this);
    ok->setObjectName("Button1");
    ok->setDefault(true);
    auto *cancel = new QPushButton("&Cancel", this);
    cancel->setObjectName("Button2");
    auto *defaults = new QPushButton("&Defaults", this);
    defaults->setObjectName("Button3");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(defaults);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Panel1, &QPushButton::clicked, this, &TOptionsTelnetfrm::Panel1Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TOptionsTelnetfrm::SpeedButton1Click);
    connect(FontColorB, &QPushButton::clicked, this, [this] {
        const QColor chosen = m_colorChooser(this, FtpSettings::toColor(m_fontColor));
        if (chosen.isValid()) {
            m_fontColor = FtpSettings::toColorRef(chosen);
            showFont();
        }
    });
    connect(ok, &QPushButton::clicked, this, &TOptionsTelnetfrm::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(defaults, &QPushButton::clicked, this, &TOptionsTelnetfrm::Button3Click);
    LlegirConfiguracio(); // FormCreate
}

void TOptionsTelnetfrm::LlegirConfiguracio()
{
    m_settings = TelnetSettings::load();
    m_color = FtpSettings::toColor(m_settings.terminalColor);
    m_font = QFont(m_settings.terminalFontName, m_settings.terminalFontSize);
    m_font.setFixedPitch(true);
    m_fontColor = m_settings.terminalFontColor;
    CheckBox1->setChecked(m_settings.clearScreen);
    EchoCB->setChecked(m_settings.localEcho);
    SpinEdit2->setValue(m_settings.telnetPort);
    showColor();
    showFont();
}

void TOptionsTelnetfrm::showColor()
{
    Panel1->setStyleSheet(QString("QPushButton { background: %1; border: 1px solid gray; }").arg(m_color.name()));
}

void TOptionsTelnetfrm::showFont()
{
    FontLabel->setText(m_font.family() + ", " + QString::number(m_font.pointSize()));
    FontColorB->setStyleSheet(QString("QPushButton { background: %1; border: 1px solid gray; }")
                                  .arg(FtpSettings::toColor(m_fontColor).name()));
}

void TOptionsTelnetfrm::Panel1Click()
{
    const QColor chosen = m_colorChooser(this, m_color);
    if (chosen.isValid()) {
        m_color = chosen;
        showColor();
    }
}

void TOptionsTelnetfrm::SpeedButton1Click()
{
    std::optional<QFont> chosen = m_fontChooser(this, m_font);
    if (!chosen)
        return;
    m_font = *chosen;
    m_font.setFixedPitch(true);
    showFont();
}

void TOptionsTelnetfrm::Button3Click()
{
    CheckBox1->setChecked(false);
    EchoCB->setChecked(false);
    m_font = QFont("Fixedsys", 9);
    m_font.setFixedPitch(true);
    m_fontColor = 16777215;
    m_color = QColor(Qt::black);
    SpinEdit2->setValue(23);
    showColor();
    showFont();
}

bool TOptionsTelnetfrm::EscriureConfiguracio()
{
    TelnetSettings s = m_settings; // the hidden options as read
    s.terminalColor = FtpSettings::toColorRef(m_color);
    s.terminalFontColor = m_fontColor;
    s.terminalFontSize = m_font.pointSize() > 0 ? m_font.pointSize() : 9;
    s.terminalFontName = m_font.family();
    s.telnetPort = SpinEdit2->value();
    s.clearScreen = CheckBox1->isChecked();
    s.localEcho = EchoCB->isChecked();
    QString error;
    if (s.save(QString(), &error))
        return true;
    Desktop::instance().message(this, Desktop::applicationTitle(), "The Telnet options could not be saved: " + error);
    return false;
}

void TOptionsTelnetfrm::Button1Click()
{
    if (EscriureConfiguracio())
        accept();
}
