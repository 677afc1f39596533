#pragma once

#include <QByteArray>

class TerminalScreen;

// Turns the terminal bytes of a Telnet session (what is left once the Telnet commands are taken
// out) into TerminalScreen operations: the control characters BEL BS HT LF CR ESC, the escape
// sequences of a small VT100 subset (cursor moves, CUP, ED, EL, DCH, SGR, DECSTBM, DECSC/DECRC)
// and text. The sequences act the same with or without '[' (ESC D moves left); unknown finals end a
// sequence silently. Parameters are capped, so a hostile peer cannot overflow them.
class VtDecoder {
public:
    explicit VtDecoder(TerminalScreen &screen) : m_screen(screen) {}

    void feed(unsigned char c);
    void feed(const QByteArray &bytes);
    void reset(); // no sequence open

    bool inEscape() const { return m_inEscape; }
    // Set by every ESC; the window clears it when the site manager starts a connection.
    bool escapeSeen() const { return m_escapeSeen; }
    void setEscapeSeen(bool seen) { m_escapeSeen = seen; }

    static constexpr int MAX_PARAMETER_DIGITS = 9; // fits a 32-bit number

private:
    void escapeByte(unsigned char c);
    bool finalByte(unsigned char c); // false when c is no known final
    void endSequence();
    int count() const; // the current parameter, 1 when empty
    void SGR();

    TerminalScreen &m_screen;
    bool m_inEscape = false;
    bool m_csiSeen = false;
    bool m_charsetSeen = false;
    bool m_privateSeen = false; // recorded only: private modes are not acted on
    bool m_semicolonSeen = false;
    bool m_escapeSeen = false;
    QByteArray m_current;
    QByteArray m_previous;
};
