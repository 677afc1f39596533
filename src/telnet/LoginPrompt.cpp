/*
 * Decides when a saved login may be sent, from what the screen shows, how long the host has been
 * silent and what followed the login. wait() repeats these tests and sleeps on changed() in
 * between, which received() and stop() raise through wake(). A Password wait needs loginSent()
 * first: without it no echo is recorded, and the wait ends only by its bound or by stop().
 */
#include "LoginPrompt.h"

#include <algorithm>
#include <chrono>

#include <QCoro/QCoroSignal>
#include <QDeadlineTimer>
#include <QTimer>

#include "TerminalScreen.h"

LoginPrompt::LoginPrompt(const TerminalScreen &screen, QObject *parent) : QObject(parent), m_screen(screen)
{
}

bool LoginPrompt::shown(const TerminalScreen &screen, Kind kind)
{
    // Columns count from 1, so col - 1 characters lie before the cursor: "vm login: " with the
    // cursor at 11 leaves "vm login:".
    const QByteArray line = screen.rowText(screen.cursorRow()).left(screen.cursorCol() - 1).trimmed().toLower();
    const QByteArray word = kind == Kind::Login ? "login:" : "password:";
    if (!line.endsWith(word))
        return false;
    // At most one word before it: a host name or an account, never a sentence.
    return !line.chopped(word.size()).trimmed().contains(' ');
}

bool LoginPrompt::followsTheEcho() const
{
    // The line end must follow the login, so "bob" is not found in "bobby"; the search then starts
    // past it, so the login's own text does not count.
    for (const char end : {'\r', '\n'}) {
        const qsizetype echo = m_afterLogin.indexOf(m_login + end);
        if (echo >= 0 && m_afterLogin.mid(echo + m_login.size()).toLower().contains("password:"))
            return true;
    }
    return false;
}

QCoro::Task<LoginPrompt::Outcome> LoginPrompt::wait(Kind kind, int boundMs)
{
    const QDeadlineTimer deadline(boundMs);
    m_waiting = true;
    m_stopped = false;
    Outcome outcome = Outcome::Shown;
    for (;;) {
        const bool prompt = shown(m_screen, kind) && (kind == Kind::Login || followsTheEcho());
        if (prompt && quiet())
            break;
        if (m_stopped || deadline.hasExpired()) {
            outcome = m_stopped ? Outcome::Stopped : Outcome::TimedOut;
            break;
        }
        // A prompt waits out the quiet time; anything else waits for the next block.
        qint64 ms = deadline.remainingTime();
        if (prompt)
            ms = std::min<qint64>(ms, QUIET_MS - m_sinceData.elapsed());
        // With a prompt and 100 ms of silence this sleeps at most 200 more. The floor of 1 covers
        // a time that ran out since the check.
        co_await qCoro(this, &LoginPrompt::changed, std::chrono::milliseconds(std::max<qint64>(1, ms)));
    }
    m_waiting = false;
    co_return outcome;
}

void LoginPrompt::received(const QByteArray &block)
{
    m_sinceData.start();
    if (m_loginSent) {
        m_afterLogin += block;
        if (m_afterLogin.size() > MAX_KEPT)
            m_afterLogin.remove(0, m_afterLogin.size() - MAX_KEPT);
    }
    wake();
}

void LoginPrompt::loginSent(const QByteArray &login)
{
    m_login = login;
    m_afterLogin.clear();
    m_loginSent = true;
}

void LoginPrompt::stop()
{
    if (!m_waiting)
        return;
    m_stopped = true;
    wake();
}

void LoginPrompt::wake()
{
    // The timer's context is this object, so a pending signal is dropped if it is destroyed first.
    if (m_waiting)
        QTimer::singleShot(0, this, [this] { emit changed(); });
}
