// Received Telnet commands -> bytes sent back, and what reaches the screen.
#include <gtest/gtest.h>

#include "TelnetTerminal.h"

namespace {

// Takes ints because values above 127 in a braced list would not convert to a signed char without
// a narrowing error.
QByteArray b(std::initializer_list<int> list)
{
    QByteArray out;
    for (int c : list)
        out += char(c);
    return out;
}

// Command bytes from RFC 854. The option numbers in the tables are 1 ECHO, 3 SGA, 24 TTYPE and 31
// NAWS.
enum { IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240 };

} // namespace

// DO is answered with WILL or WONT, and WILL with DO or DONT. Agreeing to NAWS sends the size at
// once, each number as two bytes, high byte first: 0 80 0 24 is 80 columns by 24 rows. The
// terminal type is sent only when the host asks with SEND (1), and only after TTYPE was agreed;
// the reply starts with IS (0). Turning off what is already off gets no answer.
TEST(TelnetNegotiator, AgreesOnlyToWhatItImplements)
{
    struct Case { const char *name; QByteArray received, sent; };
    const Case CASES[] = {
        {"DO NAWS", b({IAC, DO, 31}), b({IAC, WILL, 31, IAC, SB, 31, 0, 80, 0, 24, IAC, SE})},
        {"DO TTYPE", b({IAC, DO, 24}), b({IAC, WILL, 24})},
        {"DO TTYPE, then SEND", b({IAC, DO, 24, IAC, SB, 24, 1, IAC, SE}),
         b({IAC, WILL, 24, IAC, SB, 24, 0}) + "VT100" + b({IAC, SE})},
        {"SEND before TTYPE was agreed", b({IAC, SB, 24, 1, IAC, SE}), ""},
        {"DO SGA", b({IAC, DO, 3}), b({IAC, WILL, 3})},
        {"DO ECHO: the client echoes nothing back", b({IAC, DO, 1}), b({IAC, WONT, 1})},
        {"WILL SGA", b({IAC, WILL, 3}), b({IAC, DO, 3})},
        {"WILL ECHO", b({IAC, WILL, 1}), b({IAC, DO, 1})},
        {"DO AUTHENTICATION", b({IAC, DO, 37}), b({IAC, WONT, 37})},
        {"WILL ENCRYPT", b({IAC, WILL, 38}), b({IAC, DONT, 38})},
        {"WONT for what is off", b({IAC, WONT, 1}), ""},
        {"DONT for what is off", b({IAC, DONT, 31}), ""},
        {"WONT turns ECHO off", b({IAC, WILL, 1, IAC, WONT, 1}), b({IAC, DO, 1, IAC, DONT, 1})},
        {"DONT turns NAWS off", b({IAC, DO, 31, IAC, DONT, 31}),
         b({IAC, WILL, 31, IAC, SB, 31, 0, 80, 0, 24, IAC, SE, IAC, WONT, 31})},
        {"NOP", b({IAC, 241}), ""},
        {"other subnegotiation", b({IAC, SB, 39, 1, 2, IAC, SE}), ""},
        {"commands around text", "a" + b({IAC, DO, 24}) + "b", b({IAC, WILL, 24})},
    };
    for (const Case &c : CASES) {
        TelnetTerminal t;
        EXPECT_EQ(t.receive(c.received), c.sent) << c.name;
        EXPECT_FALSE(t.negotiator().inSubnegotiation()) << c.name;
    }
}

TEST(TelnetNegotiator, AnAcknowledgementIsNotAcknowledged)
{
    // A peer that answers every answer: each mode is agreed once, and then nothing more is sent.
    TelnetTerminal t;
    // Option 3 is requested in both directions, since Telnet negotiates each side's use of an
    // option separately.
    const QByteArray requests = b({IAC, DO, 24, IAC, DO, 31, IAC, WILL, 1, IAC, WILL, 3, IAC, DO, 3});
    EXPECT_FALSE(t.receive(requests).isEmpty());
    // If a repeated request for a mode already on were answered, two such peers would keep
    // answering each other without end.
    for (int round = 0; round < 3; ++round)
        EXPECT_EQ(t.receive(requests), "") << round;
    EXPECT_TRUE(t.negotiator().serverEchoes());
    EXPECT_TRUE(t.negotiator().weDo(24));
    // A refused option stays off: each repeated request is refused once more, never agreed.
    EXPECT_EQ(t.receive(b({IAC, DO, 1, IAC, DO, 1})), b({IAC, WONT, 1, IAC, WONT, 1}));
    // A new session starts with every option off.
    t.resetForConnect();
    EXPECT_FALSE(t.negotiator().serverEchoes());
    // The same WILL ECHO was met with silence in the rounds above; an answer now proves the old
    // state was dropped.
    EXPECT_EQ(t.receive(b({IAC, WILL, 1})), b({IAC, DO, 1}));
}

TEST(TelnetNegotiator, CommandSplitOverBlocks)
{
    // The negotiator keeps its place between calls: IAC, DO and the option number arrive in three
    // blocks, and the reply comes only with the last. The text on either side joins up as "xy".
    TelnetTerminal t;
    EXPECT_EQ(t.receive(b({'x', IAC})), "");
    EXPECT_EQ(t.receive(b({DO})), "");
    EXPECT_EQ(t.receive(b({1, 'y'})), b({IAC, WONT, 1}));
    EXPECT_EQ(t.screen().rowText(1).left(3), "xy ");
}

TEST(TelnetNegotiator, OnlyIacStartsACommand)
{
    // RFC 854: bytes 240 to 254 are commands only after IAC; anywhere else they are data.
    struct Case { const char *name; QByteArray received, sent, shown; };
    const Case CASES[] = {
        {"stray WILL is text", b({'a', WILL, 'b'}), "", b({'a', WILL, 'b'})},
        {"stray DO is text", b({'a', DO, 'x', 'b'}), "", b({'a', DO, 'x', 'b'})},
        {"stray SB opens nothing", b({'a', SB, 'b', IAC, DO, 1, 'c'}), b({IAC, WONT, 1}), b({'a', SB, 'b', 'c'})},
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
        // One cell more than the expected text is compared, so a stray character drawn after it
        // would fail. Inside the subnegotiation, the first IAC IAC is a data byte and only the
        // following IAC SE closes it.
        EXPECT_EQ(t.screen().rowText(1).left(c.shown.size() + 1), c.shown + ' ') << c.name;
        EXPECT_FALSE(t.negotiator().inSubnegotiation()) << c.name;
    }
}

// A subnegotiation of 100000 bytes arrives without its end. None of it may reach the screen, and
// the late IAC SE must still close it, so "ok" starts at column 1.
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
    EXPECT_EQ(t.receive(b({IAC, DO, 24})), b({IAC, WILL, 24}));
}
