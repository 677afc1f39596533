#pragma once

#include <functional>

#include <QDialog>
#include <QFont>

#include "TelnetSettings.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

// "Telnet Options": the Telnet section of corvane.ini. OK writes every key (the hidden options as
// they were read); Defaults resets the visible controls without writing.
class TOptionsTelnetfrm : public QDialog {
    Q_OBJECT

public:
    explicit TOptionsTelnetfrm(QWidget *owner = nullptr);

    // The colour and font dialogs; tests put their own in.
    using ColorChooser = std::function<QColor(QWidget *parent, const QColor &initial)>;
    using FontChooser = std::function<std::optional<QFont>(QWidget *parent, const QFont &initial)>;
    void setColorChooser(ColorChooser chooser) { m_colorChooser = std::move(chooser); }
    void setFontChooser(FontChooser chooser) { m_fontChooser = std::move(chooser); }

    void Panel1Click();
    void SpeedButton1Click();
    void Button1Click(); // OK
    void Button3Click(); // Defaults

private:
    void LlegirConfiguracio();
    bool EscriureConfiguracio();
    void showColor();
    void showFont();

    TelnetSettings m_settings;
    QColor m_color;
    QFont m_font;
    int m_fontColor = 16777215;
    ColorChooser m_colorChooser;
    FontChooser m_fontChooser;

    QPushButton *Panel1 = nullptr;
    QLabel *FontLabel = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QPushButton *FontColorB = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *EchoCB = nullptr;
    QSpinBox *SpinEdit2 = nullptr;
};
