#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "Quick Connection": host, login, password, port, start folder, login type and transfer type of one
// connection. OK (Button1Click) accepts only entries that can be used: a host, a port from 1 to
// 65535, no line break or NUL in any field (they would end up inside a command line), and an empty
// login or password only when the user confirms it. The window reads the accessors after OK.
class TQuickfrm : public QDialog {
    Q_OBJECT

public:
    explicit TQuickfrm(QWidget *owner = nullptr);

    void setHost(const QString &host);

    QString host() const; // without surrounding blanks
    QString login() const;
    QString password() const;
    QString portText() const;
    int port() const; // 0 unless the port text is a port number
    QString remoteFolder() const;
    int transferType() const; // 0 ASCII, 1 Binary, 2 Auto

public slots:
    void Button1Click();
    void RadioGroup1Click(int item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override; // PortEditKeyPress
    void showEvent(QShowEvent *event) override;

private:
    QString refusal() const;

    QLineEdit *HostEdit = nullptr;
    QLineEdit *LoginEdit = nullptr;
    QLineEdit *PasswordEdit = nullptr;
    QLineEdit *PortEdit = nullptr;
    QLineEdit *remotediredit = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QGroupBox *RadioGroup2 = nullptr;
    QButtonGroup *m_loginType = nullptr;
    QButtonGroup *m_transferType = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
};
