#pragma once

#include <QByteArray>

// Takes the Telnet commands (RFC 854) out of the received byte stream and answers option
// negotiation from a fixed table: DO ECHO -> WILL ECHO, WILL SGA -> DO SGA, DO NAWS -> WILL NAWS
// and the size 80x24 (RFC 1073), DO TTYPE -> WONT TTYPE, yet SB TTYPE SEND -> IS "VT100"
// (RFC 1091), any other DO -> WONT, any other WILL -> DO; WONT, DONT and the rest get nothing.
// It never starts a negotiation and keeps no option state, so a repeated DO is answered again.
//
// A command starts only with IAC: every other byte, 240 to 254 included, is data, and IAC IAC is
// one data byte 255. The session hands it a block at a time with take(), which splits it into runs
// of data (for the terminal) and command bytes (answered here; the answers are collected for
// takeAnswers()). A command split over two blocks is completed by the second. A subnegotiation is
// held to MAX_SUBNEGOTIATION bytes, so a peer cannot grow it without end.
class TelnetNegotiator {
public:
    enum : unsigned char {
        IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, GA = 249, EL = 248,
        EC = 247, AYT = 246, AO = 245, IP = 244, BRK = 243, DM = 242, NOP = 241, SE = 240,
    };
    enum : unsigned char { OPT_ECHO = 1, OPT_SGA = 3, OPT_TTYPE = 24, OPT_NAWS = 31 };
    enum : unsigned char { TTYPE_IS = 0, TTYPE_SEND = 1 };

    static constexpr int MAX_SUBNEGOTIATION = 64;

    struct Chunk {
        qsizetype size = 0; // bytes taken from the front
        bool data = false;  // they are terminal data (else Telnet command bytes, already handled)
    };
    // Takes the next chunk of [next, end); never an empty one while next < end.
    Chunk take(const char *next, const char *end);

    QByteArray takeAnswers();
    void reset();

    // The answer to one complete command (IAC, verb, option) or subnegotiation (IAC SB ... IAC SE),
    // empty when it gets none.
    static QByteArray answerFor(const QByteArray &command);

    bool inSubnegotiation() const { return m_state == State::Subnegotiation || m_state == State::SubnegotiationIac; }

private:
    enum class State { Data, Iac, Option, Subnegotiation, SubnegotiationIac };

    void command(unsigned char c); // the byte after IAC
    void answer(const QByteArray &command);

    State m_state = State::Data;
    unsigned char m_verb = 0;
    QByteArray m_subnegotiation;
    QByteArray m_answers;
};
