#pragma once

#include "ToolWindow.h"

class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class TIdTrivialFTPServer;

// The TFTP server tool: serves the files of one base folder for as long as the window is open,
// granting every request the engine lets through, and logs the start, every request and every
// finished transfer. The port and buffer size come from TFTP.ini; a changed port is stored for the
// next server window, the running server keeps its own.
class TTFTPServerfrm : public ToolWindow {
    Q_OBJECT

public:
    explicit TTFTPServerfrm(QWidget *parent = nullptr);
    ~TTFTPServerfrm() override;

    TIdTrivialFTPServer *server() const { return tftpserver; }

    void commitClose() override;
    QSize sizeHint() const override;

public slots:
    void SpinEdit1Change(int value);
    void DirectoryEdit1Exit();
    // The browse dialog's choice, before the edit shows it; an empty name (a cancelled dialog) changes nothing.
    void DirectoryEdit1AfterDialog(QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void cancelWaits() override;

private:
    void FormCreate();
    void buildUi();
    QWidget *buildControlBar();
    void connectServer();
    void browseFolder();
    void appendLog(const QString &line);
    void postLog(const QString &line); // from the listener thread

    QLineEdit *DirectoryEdit1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QSpinBox *SpinEdit2 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    TIdTrivialFTPServer *tftpserver = nullptr;
    QFileDialog *m_browseDialog = nullptr; // while the browse dialog is up
    bool m_settingsWarned = false;
};
