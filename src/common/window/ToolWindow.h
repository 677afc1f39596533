#pragma once

#include <QMainWindow>

#include "ExitParticipant.h"

class QAction;

// Base of every tool window shown inside the main window. It holds the commands every tool repeats
// (About, Help contents, Close, the web page) and the close protocol:
//  - askToClose() only asks (override it for "are you sure?" questions); commitClose() does the work
//    a close implies (QUIT, log-out, clean-up). A close asks first and commits only once the user
//    agreed; the program's exit asks every window, then tells each one closeAgreed().
//  - While a coroutine of this window holds a WaitScope, the window is not destroyed: an agreed close
//    cancels the window's waits (cancelWaits), commits once they have returned (the commit may start
//    waits of its own, QUIT), and completes when the last WaitScope is gone. Closing again while a
//    commit waits cancels it.
// The main window learns what a tool wants of it (its status text, the about box) through signals.
// The window deletes itself when closed.
class ToolWindow : public QMainWindow, public ExitParticipant {
    Q_OBJECT

public:
    ToolWindow(QWidget *parent, QString helpFile, QString helpTopic = QString());

    bool askToClose() override { return true; }
    void closeAgreed() override;
    virtual void commitClose() {}

    bool isWaiting() const { return m_waitDepth > 0; }
    bool isClosing() const { return m_closeAgreed; }

    // Held in the frame of every coroutine of the window for as long as it runs.
    class WaitScope {
    public:
        explicit WaitScope(ToolWindow *window);
        ~WaitScope();
        WaitScope(const WaitScope &) = delete;
        WaitScope &operator=(const WaitScope &) = delete;

        // The window is closing: the coroutine touches nothing more and returns.
        bool closing() const { return m_window->m_closeAgreed; }

    private:
        ToolWindow *m_window;
    };

    // The standard items, with the window's own captions; shortcuts are local to this window.
    QAction *makeContentsAction();                       // "&Contents", F1
    QAction *makeAboutAction();                          // "&About..."
    QAction *makeCloseAction();                          // "&Close"
    QAction *makeWebPageAction(const QString &caption);  // e.g. "&Visit Corvane FTP Web Site"

signals:
    void statusTextChanged(const QString &text); // for the main window's status bar
    void aboutRequested(QWidget *parent);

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
    bool m_asking = false;       // the close question is up
    bool m_closeAgreed = false;  // the user agreed: the window is on its way out
    bool m_committed = false;    // commitClose has run
    bool m_reclosing = false;    // the close that follows the last WaitScope
};
