// What the host drew -> whether the automatic login may send the login or the password now.
#include <gtest/gtest.h>

#include <QTimer>

#include <QCoro/QCoroTask>

#include "LoginPrompt.h"
#include "TelnetTerminal.h"

// Each row draws into a fresh terminal, so the cursor stands just after the drawn bytes. In the
// last row 74 dots and the 6 characters of the prompt fill all 80 columns, and it must still
// count.
TEST(LoginPrompt, Table)
{
    using Kind = LoginPrompt::Kind;
    struct Case { const char *name; QByteArray drawn; Kind kind; bool shown; };
    const Case CASES[] = {
        {"telnetd's prompt", "\r\nDebian GNU/Linux 12\r\n\r\nvm login: ", Kind::Login, true},
        {"any case, blanks after it", "LOGIN:   ", Kind::Login, true},
        {"no blank", "Login:", Kind::Login, true},
        {"a banner alone", "Debian GNU/Linux 12\r\n\r\n", Kind::Login, false},
        {"the echo of the login", "vm login: root\r\n", Kind::Login, false},
        {"echo on the prompt's row", "vm login: root", Kind::Login, false},
        {"login: in a banner line", "Last login: Mon from 10.0.0.1\r\n$ ", Kind::Login, false},
        {"password prompt", "vm login: root\r\nPassword: ", Kind::Password, true},
        {"password in any case", "PASSWORD:", Kind::Password, true},
        {"the login prompt is no password prompt", "vm login: ", Kind::Password, false},
        {"the password prompt is no login prompt", "Password: ", Kind::Login, false},
        {"text after the cursor does not count", "login: \x1b[1;1H", Kind::Login, false},
        {"a prompt filling the row", QByteArray(74, '.') + "login:", Kind::Login, true},
    };
    for (const Case &c : CASES) {
        TelnetTerminal t;
        t.receive(c.drawn);
        EXPECT_EQ(LoginPrompt::shown(t.screen(), c.kind), c.shown) << c.name;
    }
}

// The wait starts before anything is drawn. The first change holds no prompt, so the wait has to
// outlast it and end at the second one.
TEST(LoginPrompt, WaitEndsWhenThePromptIsDrawn)
{
    TelnetTerminal t;
    LoginPrompt prompt(t.screen());
    QCoro::Task<LoginPrompt::Outcome> waiting = prompt.wait(LoginPrompt::Kind::Login, 10000);
    t.receive("Welcome\r\n");
    prompt.screenChanged();
    // The prompt arrives from the event loop that waitFor runs, well inside the 10000 ms bound.
    QTimer::singleShot(20, [&] {
        t.receive("vm login: ");
        prompt.screenChanged();
    });
    EXPECT_EQ(QCoro::waitFor(waiting), LoginPrompt::Outcome::Shown);
}

TEST(LoginPrompt, WaitIsBounded)
{
    TelnetTerminal t;
    LoginPrompt prompt(t.screen());
    t.receive("Welcome\r\n$ ");
    EXPECT_EQ(QCoro::waitFor(prompt.wait(LoginPrompt::Kind::Login, 50)), LoginPrompt::Outcome::TimedOut);
}

// If stop() resumed the waiting coroutine directly, the code after co_await would run while
// stopping is still true, and resumedInsideStop would record it.
TEST(LoginPrompt, StopEndsTheWaitFromTheEventLoop)
{
    TelnetTerminal t;
    LoginPrompt prompt(t.screen());
    bool stopping = false, resumedInsideStop = false;
    // The lambda needs a name: a coroutine reads its captures from the closure object, which must
    // therefore live until the task has finished.
    auto waitFor = [&]() -> QCoro::Task<LoginPrompt::Outcome> {
        const LoginPrompt::Outcome outcome = co_await prompt.wait(LoginPrompt::Kind::Password, 10000);
        resumedInsideStop = stopping;
        co_return outcome;
    };
    QCoro::Task<LoginPrompt::Outcome> waiting = waitFor();
    stopping = true;
    prompt.stop();
    stopping = false;
    EXPECT_EQ(QCoro::waitFor(waiting), LoginPrompt::Outcome::Stopped);
    EXPECT_FALSE(resumedInsideStop);
}
