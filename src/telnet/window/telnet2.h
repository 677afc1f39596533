#pragma once

#include <functional>
#include <memory>

#include <QFile>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include "LoginPrompt.h"
#include "TelnetTerminal.h"
#include "ToolWindow.h"

class QAction;
class QLabel;
class QMenu;
class QPagedPaintDevice;
class QToolBar;
class TelnetConnection;
class TerminalView;

// The Telnet window: one session at a time on an 80x24 terminal. The connection, negotiation,
// screen and login prompts are plain classes (TelnetConnection, TelnetTerminal, LoginPrompt); this
// form wires them to its tool bar, menus and keys, and paints through TerminalView. Received data is
// handled as it comes; the connect, the sends and the automatic login are coroutines, and a close
// meanwhile ends their waits before the window goes.
class TTelnet2frm : public ToolWindow {
    Q_OBJECT

public:
    explicit TTelnet2frm(QWidget *parent = nullptr);
    ~TTelnet2frm() override;

    bool askToClose() override;  // FormCloseQuery
    void commitClose() override; // FormClose

    // The connect routine (ConnectaAServidor) with FPort; true when the session is open.
    QCoro::Task<bool> ConnectaAServidor(QString host);
    // After a site manager's Connect: connects and, when useLogin, sends the login once the host
    // shows its login prompt and the password once it shows its password prompt (LoginPrompt).
    // True when the session opened.
    QCoro::Task<bool> connectWithLogin(QString host, int port, bool useLogin, QString login, QString password);
    bool isConnected() const;

    TelnetTerminal &terminal() { return m_terminal; }
    TerminalView *view() const { return pbox; }
    QString statusText() const;
    QString loginStatusText() const; // why the automatic login stopped; empty while it has not
    void setLoginPromptBound(int ms) { m_loginPromptBound = ms; }
    int port() const { return FPort; }
    bool localEcho() const { return FLocalEcho; }
    void setLocalEcho(bool on) { FLocalEcho = on; }
    void setPort(int port) { FPort = port; }

    // Keys of the screen (terminalKeyPress and terminalKeyUp in one).
    bool terminalKey(int key, Qt::KeyboardModifiers modifiers, const QString &text);

    // The file chooser of Save Screen and Open Log File; tests put their own in.
    using FileChooser = std::function<QString(QWidget *parent, const QString &proposed, const QString &filter)>;
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
    // The quick dialog: tests answer it here in place of its exec(); false is Cancel.
    class QuickAnswer {
    public:
        QString host;
        int port = 23;
        bool localEcho = false;
    };
    using QuickScript = std::function<bool(QuickAnswer *answer)>;
    void setQuickScript(QuickScript script) { m_quickScript = std::move(script); }

    void printScreen(QPagedPaintDevice &printer); // the drawing of Print Screen

    QCoro::Task<> QuickSBClick();
    QCoro::Task<> ConnectarAServidorSBClick();
    QCoro::Task<> FesConnectar(QString host);

public slots:
    void QuitSBClick();
    void PropietatsSBClick();
    void CopySBClick();
    void CopyCurrentLine1Click();
    void PAsteSBClick();
    void EraseLineEL1Click();
    void PrintScreenSBClick();
    void SaveScreentoFile2Click();
    void OpenLogFile1Click();
    void CloseLogFile1Click();
    void beeps();

protected:
    void cancelWaits() override;

private:
    void buildActions();
    void buildMenus();
    void HabilitarBotons();
    void LlegirConfiguracio();
    void FormResize();
    void LlegirTot(const QByteArray &block);
    void sessionEnded(const QString &status);
    void resetCaption();
    QCoro::Task<> send(QByteArray bytes); // in order; the window outlives a send that waits
    QCoro::Task<> logIn(QString login, QString password);
    void writeLog(const QByteArray &line);
    QString chooseFile(const QString &proposed, const QString &filter);

    TelnetTerminal m_terminal;
    std::unique_ptr<TelnetConnection> m_connection;
    LoginPrompt m_loginPrompt;
    int FPort = 23;
    bool FCancelled = false;
    bool m_connecting = false; // a connect is under way
    bool FLocalEcho = false;
    bool FClearScreen = false;
    QFile FLogFile;
    QString FLogName;
    QString m_host; // as entered, for the caption
    int m_loginPromptBound = LoginPrompt::BOUND_MS;
    FileChooser m_fileChooser;
    QuickScript m_quickScript;

    QToolBar *PanelBotons = nullptr;
    QWidget *Panel1 = nullptr;
    TerminalView *pbox = nullptr;
    QLabel *StatusPanel0 = nullptr;
    QLabel *StatusPanel1 = nullptr;
    QMenu *TelnetMenu = nullptr;
    QMenu *EditMenu = nullptr;
    QMenu *MiscMenu = nullptr;
    QMenu *HelpMenu = nullptr;
    QMenu *TerminalMenu = nullptr;
    QMenu *lhv = nullptr;

    QAction *ConnectarAServidorSB = nullptr;
    QAction *QuickSB = nullptr;
    QAction *QuitSB = nullptr;
    QAction *PropietatsSB = nullptr;
    QAction *CopySB = nullptr;
    QAction *CopyCurrentLine1 = nullptr;
    QAction *PAsteSB = nullptr;
    QAction *EraseLineEL1 = nullptr;
    QAction *PrintScreenSB = nullptr;
    QAction *SaveScreentoFile2 = nullptr;
    QAction *OpenLogFile1 = nullptr;
    QAction *CloseLogFile1 = nullptr;
};
