// What the host drew -> whether the automatic login may send the login or the password now.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <QCoro/QCoroTask>

#include "LoginPrompt.h"
#include "TelnetTerminal.h"

// Each case starts on a fresh terminal, and the verdict depends on the cursor as well as the text.
// In the "\x1b[1;1H" case the cursor is back at column 1, so nothing stands before it. The
// row-filling case has 74 + 6 = 80 characters. One word before "login:" or "password:" is
// accepted, while "Please login:" behind another word, or "Forgot your password:", reads as a
// sentence.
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
        {"a banner sentence ending in login:", "Welcome. Please login:", Kind::Login, false},
        {"a banner sentence ending in password:", "vm login: root\r\nForgot your password:", Kind::Password, false},
        {"one word before password:", "root@vm's password: ", Kind::Password, true},
    };
    for (const Case &c : CASES) {
        TelnetTerminal t;
        t.receive(c.drawn);
        EXPECT_EQ(LoginPrompt::shown(t.screen(), c.kind), c.shown) << c.name;
    }
}

namespace {

// The host sends `block` after `ms`; the prompt is told as the window tells it.
void later(int ms, TelnetTerminal &t, LoginPrompt &prompt, const QByteArray &block)
{
    // The block is captured by value because the parameter is gone when the timer fires; t and
    // prompt are references and must outlive it. The screen is drawn before the prompt is told, so
    // the prompt judges the new contents.
    QTimer::singleShot(ms, [&t, &prompt, block] {
        t.receive(block);
        prompt.received(block);
    });
}

} // namespace

TEST(LoginPrompt, APromptCountsOnceTheHostIsQuiet)
{
    TelnetTerminal t;
    LoginPrompt prompt(t.screen());
    QElapsedTimer clock;
    clock.start();
    // Nothing is delivered until waitFor() below runs the event loop, so the wait is in place
    // before the first block.
    QCoro::Task<LoginPrompt::Outcome> waiting = prompt.wait(LoginPrompt::Kind::Login, 10000);
    later(0, t, prompt, "Welcome\r\nlogin:");
    // A block ends right after the word, yet more of the line follows within the quiet time.
    later(100, t, prompt, " is by key only\r\nvm login: ");
    EXPECT_EQ(QCoro::waitFor(waiting), LoginPrompt::Outcome::Shown);
    // The block at 100 ms restarts the quiet time. Had "login:" alone been accepted, the wait
    // could have ended after QUIET_MS.
    EXPECT_GE(clock.elapsed(), 100 + LoginPrompt::QUIET_MS);
    EXPECT_TRUE(t.screen().rowText(2).startsWith("login: is by key only"));
}

TEST(LoginPrompt, APasswordPromptCountsOnlyAfterTheLoginsEcho)
{
    TelnetTerminal t;
    t.receive("vm login: ");
    LoginPrompt prompt(t.screen());
    // Names the text whose echo must come back before a password prompt counts.
    prompt.loginSent("root");
    QCoro::Task<LoginPrompt::Outcome> waiting = prompt.wait(LoginPrompt::Kind::Password, 10000);
    // Text that looks like a password prompt before the echo is not one.
    later(0, t, prompt, "Password:");
    later(LoginPrompt::QUIET_MS + 200, t, prompt, "\r\nroot\r\nPassword: ");
    bool early = false;
    // Looks between the two blocks: the first "Password:" has been quiet for about 100 ms longer
    // than needed, and the real prompt is still about 100 ms away. A wait that is ready here took
    // the wrong text.
    QTimer::singleShot(LoginPrompt::QUIET_MS + 100, [&] { early = waiting.isReady(); });
    EXPECT_EQ(QCoro::waitFor(waiting), LoginPrompt::Outcome::Shown);
    EXPECT_FALSE(early);
}

TEST(LoginPrompt, WaitIsBounded)
{
    TelnetTerminal t;
    LoginPrompt prompt(t.screen());
    t.receive("Welcome\r\n$ ");
    prompt.received("Welcome\r\n$ ");
    EXPECT_EQ(QCoro::waitFor(prompt.wait(LoginPrompt::Kind::Login, 50)), LoginPrompt::Outcome::TimedOut);
}

TEST(LoginPrompt, StopEndsTheWaitFromTheEventLoop)
{
    TelnetTerminal t;
    LoginPrompt prompt(t.screen());
    bool stopping = false, resumedInsideStop = false;
    // The task runs at once up to its co_await, so it is already suspended when stop() is called.
    // Resuming inside stop() would run the caller's code in the middle of that call; the flag
    // shows whether it did.
    auto waitFor = [&]() -> QCoro::Task<LoginPrompt::Outcome> {
        const LoginPrompt::Outcome outcome = co_await prompt.wait(LoginPrompt::Kind::Password, 10000);
        resumedInsideStop = stopping;
        co_return outcome;
    };
    QCoro::Task<LoginPrompt::Outcome> waiting = waitFor();
    stopping = true;
    prompt.stop();
    stopping = false;
    // The continuation runs only here, in the event loop, when stopping is false again.
    EXPECT_EQ(QCoro::waitFor(waiting), LoginPrompt::Outcome::Stopped);
    EXPECT_FALSE(resumedInsideStop);
}
