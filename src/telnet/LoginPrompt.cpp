/*
 * Lets a coroutine wait until the terminal screen shows a login or password prompt. wait() tests
 * the screen first, then sleeps on changed() until new output, stop() or the deadline gives it a
 * reason to test again. m_waiting marks the span in which wake() may emit.
 */
#include "LoginPrompt.h"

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
    // Columns count from 1, so a cursor at column 8 has seven characters before it, and column 1
    // gives an empty prompt.
    const QByteArray prompt = screen.rowText(screen.cursorRow()).left(screen.cursorCol() - 1).trimmed().toLower();
    return prompt.endsWith(kind == Kind::Login ? "login:" : "assword:");
}

QCoro::Task<LoginPrompt::Outcome> LoginPrompt::wait(Kind kind, int boundMs)
{
    const QDeadlineTimer deadline(boundMs);
    m_waiting = true;
    m_stopped = false;
    Outcome outcome = Outcome::Shown;
    while (!shown(m_screen, kind)) {
        if (m_stopped || deadline.hasExpired()) {
            outcome = m_stopped ? Outcome::Stopped : Outcome::TimedOut;
            break;
        }
        co_await qCoro(this, &LoginPrompt::changed, std::chrono::milliseconds(deadline.remainingTime()));
    }
    m_waiting = false;
    co_return outcome;
}

void LoginPrompt::screenChanged()
{
    wake();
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
    if (m_waiting)
        QTimer::singleShot(0, this, [this] { emit changed(); });
}
