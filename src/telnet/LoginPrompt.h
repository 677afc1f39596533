#pragma once

#include <QObject>

#include <QCoro/QCoroTask>

class TerminalScreen;

// When the automatic login of a saved site may send what: the login only once the host has drawn a
// prompt ending in "login:", the password only once it has drawn one ending in "assword:" (in any
// letter case, blanks after it allowed). The prompt is the text of the cursor's row before the
// cursor, so a banner, the host's echo of the login ("vm login: root") or any other text is none.
//
// The window tells it after every received block (screenChanged()) and when the session or the
// window ends (stop()); wait() is the coroutine the login sequence awaits, with its bound.
class LoginPrompt : public QObject {
    Q_OBJECT

public:
    enum class Kind { Login, Password };
    enum class Outcome { Shown, TimedOut, Stopped };

    static constexpr int BOUND_MS = 30000;

    explicit LoginPrompt(const TerminalScreen &screen, QObject *parent = nullptr);

    static bool shown(const TerminalScreen &screen, Kind kind);

    // Until the screen shows the prompt, boundMs pass or stop() is called. It resumes from the event
    // loop, never inside screenChanged() or stop().
    QCoro::Task<Outcome> wait(Kind kind, int boundMs);
    void screenChanged();
    void stop(); // ends the wait under way, if any

signals:
    void changed(); // queued: wakes the wait to look again

private:
    void wake();

    const TerminalScreen &m_screen;
    bool m_waiting = false;
    bool m_stopped = false;
};
