#pragma once

#include <QByteArray>

// Takes the Telnet commands (RFC 854) out of the received byte stream and answers option
// negotiation from a fixed table: DO ECHO -> WILL ECHO, WILL SGA -> DO SGA, DO NAWS -> WILL NAWS
// and the size 80x24 (RFC 1073), DO TTYPE -> WONT TTYPE, yet SB TTYPE SEND -> IS "VT100"
// (RFC 1091), any other DO -> WONT, any other WILL -> DO; WONT, DONT and the rest get nothing.
// It never starts a negotiation and keeps no option state, so a repeated DO is answered again.
//
// The session feeds it every byte with receive(); it says where the byte goes on, and collects the
// answers for the session to send (takeAnswers()). A command split over two blocks is completed by
// the second. A subnegotiation is held to MAX_COMMAND bytes, so a peer cannot grow it without end.
class TelnetNegotiator {
public:
    enum : unsigned char {
        IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, GA = 249, EL = 248,
        EC = 247, AYT = 246, AO = 245, IP = 244, BRK = 243, DM = 242, NOP = 241, SE = 240,
    };
    enum : unsigned char { OPT_ECHO = 1, OPT_SGA = 3, OPT_TTYPE = 24, OPT_NAWS = 31 };
    enum : unsigned char { TTYPE_IS = 0, TTYPE_SEND = 1 };

    static constexpr int MAX_COMMAND = 64;

    enum class Route {
        None,     // taken by a command, or a dropped zero byte
        Terminal, // to the terminal decoder (control characters, escape sequence bytes)
        Text,     // drawn as a character at the cursor, whatever the decoder's state
    };

    // `escapeOpen`: the decoder has a sequence open, which takes ordinary bytes first.
    Route receive(unsigned char c, bool escapeOpen);

    QByteArray takeAnswers();
    void reset();

    // The answer to one complete command, empty when it gets none.
    static QByteArray answerFor(const QByteArray &command);

    bool inSubnegotiation() const { return m_inSubnegotiation; }
    bool optionPending() const { return m_optionPending; }

private:
    bool commandOpen() const { return !m_command.isEmpty() && uchar(m_command.at(0)) == IAC; }
    void append(unsigned char c);
    Route appendOrText(unsigned char c);
    void answer(); // ResponAComanda

    QByteArray m_command;
    QByteArray m_answers;
    bool m_inSubnegotiation = false;
    bool m_optionPending = false;
};
