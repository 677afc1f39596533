#pragma once

#include <array>

#include <QByteArray>

// Takes the Telnet commands (RFC 854) out of the received byte stream and answers option
// negotiation. Each option's state is kept for both sides, and a request is answered only when it
// would change that state (RFC 1143), so a peer that acknowledges acknowledgements gets no answer
// and no loop starts. The client agrees only to what it implements: on its side TTYPE (answering
// SEND with "VT100", RFC 1091), NAWS (80 by 24, RFC 1073) and SGA; on the server's side ECHO and
// SGA. Every other DO gets WONT and every other WILL DONT. It never starts a negotiation.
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
    static constexpr const char *TERMINAL_TYPE = "VT100"; // the type the screen emulates

    struct Chunk {
        qsizetype size = 0; // bytes taken from the front
        bool data = false;  // they are terminal data (else Telnet command bytes, already handled)
    };
    // Takes the next chunk of [next, end); never an empty one while next < end.
    Chunk take(const char *next, const char *end);

    QByteArray takeAnswers();
    void reset(); // a new session: every option off, no command open

    bool inSubnegotiation() const { return m_state == State::Subnegotiation || m_state == State::SubnegotiationIac; }
    bool serverEchoes() const { return m_him[OPT_ECHO]; }
    bool weDo(unsigned char option) const { return m_us[option]; }

private:
    enum class State { Data, Iac, Option, Subnegotiation, SubnegotiationIac };

    void command(unsigned char c); // the byte after IAC
    void negotiate(unsigned char verb, unsigned char option);
    void subnegotiation();
    void answer(unsigned char verb, unsigned char option);

    State m_state = State::Data;
    unsigned char m_verb = 0;
    QByteArray m_subnegotiation;
    QByteArray m_answers;
    std::array<bool, 256> m_us {};  // options in force on the client's side
    std::array<bool, 256> m_him {}; // and on the server's
};
