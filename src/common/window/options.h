#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QDialog>

#include "FtpSettings.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

// The FTP window's options dialog: colours, preferences and FTP options of corvane.ini, and the
// command that deletes the FTP client's temporary files. mostrarform() loads, shows it modally and
// saves unless the user cancelled. OK and the title-bar close save; Cancel and Esc do not.
class TOptionsfrm : public QDialog {
    Q_OBJECT

public:
    // The colour and open dialogs, replaceable so tests never wait on a real one.
    using ColorChooser = std::function<std::optional<QColor>(QWidget *parent, const QColor &initial)>;
    using FileChooser = std::function<QString(QWidget *parent, const QString &filter)>; // empty: cancelled

    explicit TOptionsfrm(QWidget *parent = nullptr);

    void mostrarform();

    void setColorChooser(ColorChooser chooser) { m_colorChooser = std::move(chooser); }
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }

    // The controls as settings, and back.
    void showSettings(const FtpSettings &settings);
    FtpSettings shownSettings() const;

    bool cancelled() const { return FCancelled; }

public slots:
    void Button1Click();
    void Button2Click();
    void Panel1Click();
    void Panel2Click();
    void Panel3Click();
    void Panel4Click();
    void Panel5Click();
    void CheckBox1Click();
    void BrowseSBClick();
    void SpeedButton1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum Swatch { InfoBox, FileGauge, TotalGauge, InfoBoxFont, ListFont, SWATCHES }; // Panel1..Panel5

    QWidget *makeColorsPage();
    QWidget *makePreferencesPage();
    QWidget *makeFtpOptionsPage();
    QSpinBox *makeSpin(const char *objectName, int minimum, int maximum);
    void chooseColor(Swatch swatch);
    void setSwatch(Swatch swatch, const QColor &color);

    bool FCancelled = false;
    QTabWidget *m_pages = nullptr;
    QPushButton *m_panels[SWATCHES] = {};
    QColor m_colors[SWATCHES];
    QCheckBox *m_checkBox1 = nullptr; // ActionSound
    QLineEdit *m_edit1 = nullptr;     // SoundFile
    QToolButton *m_browseSB = nullptr;
    QLineEdit *m_edit2 = nullptr;     // Email
    QCheckBox *m_checkBox2 = nullptr; // ShowWelcome
    QSpinBox *m_spinEdit[10] = {};    // SpinEdit1..SpinEdit9 at their numbers
    ColorChooser m_colorChooser;
    FileChooser m_fileChooser;
};
