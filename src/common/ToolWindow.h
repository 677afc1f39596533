#pragma once

#include <QMainWindow>

#include "ExitParticipant.h"

class QAction;

// Base of every tool window shown inside the main window. It holds the commands every tool repeats
// (About, Help contents, Close, the web page) and the close protocol:
//  - askToClose() only asks (override it for "are you sure?" questions); commitClose() does the work
//    a close implies (QUIT, log-out, clean-up). A plain close runs both; the program's exit runs the
//    first for every window, then the second only after the user confirmed the exit.
//  - While a wait of this window is on the stack (WaitScope), a close does not destroy the window: it
//    asks the wait to stop (cancelWaits) and closes again once the last wait has unwound. A second
//    close in the meantime is ignored.
// The window deletes itself when closed.
class ToolWindow : public QMainWindow, public ExitParticipant {
    Q_OBJECT

public:
    ToolWindow(QWidget *parent, QString helpFile, QString helpTopic = QString());

    bool askToClose() override { return true; }
    void commitClose() override {}

    bool isWaiting() const { return m_waitDepth > 0; }

    // Marks a wait on the stack for as long as it lives.
    class WaitScope {
    public:
        explicit WaitScope(ToolWindow *window);
        ~WaitScope();
        WaitScope(const WaitScope &) = delete;
        WaitScope &operator=(const WaitScope &) = delete;

    private:
        ToolWindow *m_window;
    };

    // The standard items, with the window's own captions; shortcuts are local to this window.
    QAction *makeContentsAction();                       // "&Contents", F1
    QAction *makeAboutAction();                          // "&About..."
    QAction *makeCloseAction();                          // "&Close"
    QAction *makeWebPageAction(const QString &caption);  // e.g. "&Visit Corvane FTP Web Site"

public slots:
    void Contents1Click();
    void About1Click();
    void Close1Click();
    void VisitCorvaneFTPWebSite1Click();

protected:
    // Asked to end every wait under way (sets the window's cancel flag).
    virtual void cancelWaits() {}
    void closeEvent(QCloseEvent *event) override;

private:
    void waitEnded();

    QString m_helpFile;
    QString m_helpTopic;
    int m_waitDepth = 0;
    bool m_closePending = false;
    bool m_closing = false;
};
