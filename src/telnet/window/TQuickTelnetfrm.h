#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;

// "Quick Telnet Connection": host, port (the TelnetPort setting, for this connection only) and
// local echo. The window reads host(), port() and localEcho() after OK.
class TQuickTelnetfrm : public QDialog {
    Q_OBJECT

public:
    explicit TQuickTelnetfrm(QWidget *owner = nullptr);

    QString host() const;
    int port() const;
    bool localEcho() const;

protected:
    void showEvent(QShowEvent *event) override; // FormActivate

private:
    QLineEdit *Edit1 = nullptr;
    QSpinBox *spinedit1 = nullptr;
    QCheckBox *echocb = nullptr;
};
