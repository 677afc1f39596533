#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>

#include <QCoro/QCoroTask>

class TerminalScreen;

// When the automatic login of a saved site may send what. A prompt counts only when all of these
// hold, so a banner that pauses after the word is never answered:
//  - the cursor's row, up to the cursor, is a prompt line: "login:" or "password:" (any case,
//    blanks after it allowed) with at most one word before it ("vm login:", "root's password:");
//    "Welcome. Please login:" or "Forgot your password:" is banner text;
//  - the host has sent nothing for QUIET_MS: it waits for an answer;
//  - for the password, the prompt came after the host's echo of the login that was sent.
//
// The window tells it every received block (received()) and when the session or the window ends
// (stop()); wait() is the coroutine the login sequence awaits, with its bound.
class LoginPrompt : public QObject {
    Q_OBJECT

public:
    enum class Kind { Login, Password };
    enum class Outcome { Shown, TimedOut, Stopped };

    static constexpr int BOUND_MS = 30000;
    static constexpr int QUIET_MS = 300;
    static constexpr qsizetype MAX_KEPT = 4096; // of what came after the login, for its echo

    explicit LoginPrompt(const TerminalScreen &screen, QObject *parent = nullptr);

    // Whether the screen shows a prompt line of this kind at the cursor (the first rule alone).
    static bool shown(const TerminalScreen &screen, Kind kind);

    // Until a prompt counts, boundMs pass or stop() is called. It resumes from the event loop,
    // never inside received() or stop().
    QCoro::Task<Outcome> wait(Kind kind, int boundMs);
    void received(const QByteArray &block); // after the block was drawn
    void loginSent(const QByteArray &login); // from now on a password prompt must follow its echo
    void stop(); // ends the wait under way, if any

signals:
    void changed(); // queued: wakes the wait to look again

private:
    bool quiet() const { return !m_sinceData.isValid() || m_sinceData.elapsed() >= QUIET_MS; }
    bool followsTheEcho() const;
    void wake();

    const TerminalScreen &m_screen;
    QElapsedTimer m_sinceData;
    QByteArray m_login;      // as sent, without its line end
    QByteArray m_afterLogin; // what came since it was sent (its tail)
    bool m_loginSent = false;
    bool m_waiting = false;
    bool m_stopped = false;
};
