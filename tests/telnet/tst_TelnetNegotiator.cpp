// Received Telnet commands -> bytes sent back, and what reaches the screen.
#include <gtest/gtest.h>

#include "TelnetTerminal.h"

namespace {

// Takes ints because values above 127 do not fit a signed char in a braced list. Appending byte by
// byte also keeps zero bytes, where a plain string literal would end.
QByteArray b(std::initializer_list<int> list)
{
    QByteArray out;
    for (int c : list)
        out += char(c);
    return out;
}

// The command codes of RFC 854. The enum is unscoped so that its names convert to int inside b().
enum { IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240 };

} // namespace

// The answer to DO NAWS carries the window size as two 16-bit numbers, high byte first: 0, 80 is
// 80 columns and 0, 24 is 24 rows. TTYPE is refused with WONT, yet a request for the type is still
// answered with VT100.
TEST(TelnetNegotiator, AnswersFromTheTable)
{
    struct Case { const char *name; QByteArray received, sent; };
    const Case CASES[] = {
        {"DO NAWS", b({IAC, DO, 31}), b({IAC, WILL, 31, IAC, SB, 31, 0, 80, 0, 24, IAC, SE})},
        {"DO TTYPE", b({IAC, DO, 24}), b({IAC, WONT, 24})},
        {"SB TTYPE SEND", b({IAC, SB, 24, 1, IAC, SE}), b({IAC, SB, 24, 0}) + "VT100" + b({IAC, SE})},
        {"DO ECHO", b({IAC, DO, 1}), b({IAC, WILL, 1})},
        {"WILL SGA", b({IAC, WILL, 3}), b({IAC, DO, 3})},
        {"WILL ECHO", b({IAC, WILL, 1}), b({IAC, DO, 1})},
        {"DO other", b({IAC, DO, 39}), b({IAC, WONT, 39})},
        {"WONT", b({IAC, WONT, 1}), ""},
        {"DONT", b({IAC, DONT, 31}), ""},
        {"NOP", b({IAC, 241}), ""},
        {"other subnegotiation", b({IAC, SB, 39, 1, 2, IAC, SE}), ""},
        {"repeated DO answered twice", b({IAC, DO, 1, IAC, DO, 1}), b({IAC, WILL, 1, IAC, WILL, 1})},
        {"commands around text", "a" + b({IAC, DO, 24}) + "b", b({IAC, WONT, 24})},
    };
    for (const Case &c : CASES) {
        TelnetTerminal t;
        EXPECT_EQ(t.receive(c.received), c.sent) << c.name;
        EXPECT_FALSE(t.negotiator().inSubnegotiation()) << c.name;
    }
    // All in one stream: no state leaks from one command to the next.
    TelnetTerminal all;
    QByteArray received, sent;
    for (const Case &c : CASES) {
        received += c.received;
        sent += c.sent;
    }
    EXPECT_EQ(all.receive(received), sent);
}

// Nothing can be answered until the option byte arrives in the third block. The x and y must end
// up side by side, so no part of the command is drawn.
TEST(TelnetNegotiator, CommandSplitOverBlocks)
{
    TelnetTerminal t;
    EXPECT_EQ(t.receive(b({'x', IAC})), "");
    EXPECT_EQ(t.receive(b({DO})), "");
    EXPECT_EQ(t.receive(b({1, 'y'})), b({IAC, WILL, 1}));
    EXPECT_EQ(t.screen().rowText(1).left(3), "xy ");
}

TEST(TelnetNegotiator, OnlyIacStartsACommand)
{
    // RFC 854: bytes 240 to 254 are commands only after IAC; anywhere else they are data.
    struct Case { const char *name; QByteArray received, sent, shown; };
    const Case CASES[] = {
        {"stray WILL is text", b({'a', WILL, 'b'}), "", b({'a', WILL, 'b'})},
        {"stray DO is text", b({'a', DO, 'x', 'b'}), "", b({'a', DO, 'x', 'b'})},
        {"stray SB opens nothing", b({'a', SB, 'b', IAC, DO, 1, 'c'}), b({IAC, WILL, 1}), b({'a', SB, 'b', 'c'})},
        {"stray SE", b({'a', SE, 'b'}), "", b({'a', SE, 'b'})},
        {"stray EC and GA", b({'a', 247, 249, 'b'}), "", b({'a', 247, 249, 'b'})},
        {"IAC IAC is one data byte 255", b({'a', IAC, IAC, 'b'}), "", b({'a', IAC, 'b'})},
        {"IAC NOP and IAC GA draw nothing", b({'a', IAC, 241, IAC, 249, 'b'}), "", "ab"},
        {"IAC IAC inside a subnegotiation", b({IAC, SB, 24, 1, IAC, IAC, IAC, SE, 'x'}), "", "x"},
        {"IAC SE alone", b({'a', IAC, SE, 'b'}), "", "ab"},
    };
    for (const Case &c : CASES) {
        TelnetTerminal t;
        EXPECT_EQ(t.receive(c.received), c.sent) << c.name;
        // Comparing one character more than expected, a blank, shows that nothing was drawn after
        // the text.
        EXPECT_EQ(t.screen().rowText(1).left(c.shown.size() + 1), c.shown + ' ') << c.name;
        EXPECT_FALSE(t.negotiator().inSubnegotiation()) << c.name;
    }
}

// The subnegotiation stays open over 100000 bytes. Finding "ok" at the start of row 1 shows that
// none of them reached the screen and that the closing IAC SE was still recognised.
TEST(TelnetNegotiator, SubnegotiationIsBounded)
{
    TelnetTerminal t;
    QByteArray flood = b({IAC, SB, 24});
    flood += QByteArray(100000, 'z');
    t.receive(flood);
    t.receive(b({IAC, SE}) + "ok");
    EXPECT_FALSE(t.negotiator().inSubnegotiation());
    EXPECT_EQ(t.screen().rowText(1).left(3), "ok ");
    // A later command is still understood.
    EXPECT_EQ(t.receive(b({IAC, DO, 1})), b({IAC, WILL, 1}));
}
