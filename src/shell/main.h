#pragma once

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <QCoro/QCoroTask>

#include "MdiArranger.h"
#include "ToolRegistry.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSystemTrayIcon;
class QToolButton;

// The main window: the frame of every tool window, with the tool buttons, the Sessions, Window, Info
// and Help menus, the tray menu and the status panel that shows hints and the tools' folder texts.
// It keeps no list of the windows it opens; it asks its work area for them.
class QTimer;
class SocketWaiter;

class TMainfrm : public QMainWindow {
    Q_OBJECT

public:
    explicit TMainfrm(QStringList commandLine = {}, QWidget *parent = nullptr);
    ~TMainfrm() override;

    // What the tool windows use of the main window.
    void setStatusText(const QString &text); // status bar panel 0
    QString statusText() const;

    QMdiArea *workArea() const { return m_mdiArea; }
    // Shows a tool window (made by a factory) as a child window of the work area.
    QMdiSubWindow *showToolWindow(QWidget *window);

public slots:
    QCoro::Task<> FormActivate();
    void FormResize();
    void openTool(Tool tool);
    void TileWindows1Click();
    void Cascade1Click();
    void Cascade2Click();
    void Arrangeicons1Click();
    void Windows1Click();
    void Closeactivesession1Click();
    void CloseAll1Click();
    void Exit1Click();
    void OpenCorvaneFTP1Click();
    QCoro::Task<> MyIPAddress1Click();
    QCoro::Task<> MyHostName1Click();
    void WindowsIPConfiguration1Click();
    void Contents1Click();
    void About1Click();
    void CorvaneFTPWebsite1Click();
    void SendEmailtoauthor1Click();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createToolBar();
    void createMenus();
    void createTrayMenu();
    void createStatusBar();
    QAction *addAction(QMenu *menu, const QString &objectName, const QString &caption,
                       const QKeySequence &shortcut = {}, const QString &hint = {});
    void tile(MdiArranger::TileMode mode);
    void resolveShortcutClashes();
    QList<QMdiSubWindow *> childWindows() const; // the frame's list: index 0 is the front window
    void exitWhenChildrenHaveGone();

    QStringList m_commandLine;
    bool m_firstActivation = true;
    bool m_exiting = false; // the user confirmed the exit
    QMdiArea *m_mdiArea = nullptr;
    QLabel *m_panel0 = nullptr;
    QMenu *m_windowsMenu = nullptr;
    QAction *m_windowsSeparator = nullptr;
    QMenu *m_trayMenu = nullptr;
    QSystemTrayIcon *m_trayIcon = nullptr; // only where the desktop has a system tray
    QMap<QAction *, QKeySequence> m_ownShortcuts; // menu shortcuts, put back when no child claims them
    QMap<QMenu *, QString> m_menuTitles;          // menu bar titles with their mnemonics, likewise
    SocketWaiter *m_waiter = nullptr; // the look-ups of the Info menu
    QTimer *m_shortcutCheck = nullptr; // resolveShortcutClashes, once the focus has settled
};
