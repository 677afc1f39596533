#pragma once

#include <QtGlobal>

class TerminalScreen;

// Turns the terminal bytes of a Telnet session (what is left once the Telnet commands are taken
// out) into TerminalScreen operations: the control characters BEL BS HT LF (VT and FF too) CR ESC,
// the escape sequences of a small VT100 subset (cursor moves, CUP, ED, EL, DCH, SGR, DECSTBM,
// DECSC/DECRC, the cursor-key mode DECCKM, the line-drawing set by ESC ( 0, ESC ) 0, SO and SI)
// and text, which goes to the screen a run at a time. The other C0 controls (NUL among them) and
// DEL draw nothing, as on a VT100.
//
// The sequences act the same with or without '[' (ESC D moves left). What it does not act on is
// still read to its end by ECMA-48's grammar and draws nothing: a control sequence with private
// ("<=>?") or intermediate (0x20-0x2F) bytes up to its final byte, an escape sequence with
// intermediate bytes ("ESC ( 0") up to its final, an OSC string up to BEL or ESC \. Parameters are
// capped in number and value, so a hostile peer cannot overflow them.
class VtDecoder {
public:
    explicit VtDecoder(TerminalScreen &screen) : m_screen(screen) {}

    void feed(const char *bytes, qsizetype size);
    void feed(unsigned char c);
    void reset(); // no sequence open

    bool inEscape() const { return m_state != State::Ground; }

    static constexpr int MAX_PARAMETERS = 32;
    static constexpr int MAX_VALUE = 9999;

private:
    enum class State {
        Ground,
        Escape,       // after ESC
        Sequence,     // parameters of ESC [ (or of ESC and a digit: '[' may be left out)
        Intermediate, // ESC and an intermediate byte, up to the final
        Osc,          // ESC ] up to BEL or ESC backslash
        OscEscape,    // ESC inside an OSC string
    };
    static constexpr int EMPTY = -1;

    void control(unsigned char c);
    void escapeByte(unsigned char c);
    void sequenceByte(unsigned char c);
    void startSequence(bool csi);
    void digit(unsigned char c);
    void nextParameter();
    void finalByte(unsigned char c);
    void decMode(unsigned char c);
    void endSequence() { m_state = State::Ground; }

    int current() const { return m_parameters[m_count - 1]; }
    int previous() const { return m_count >= 2 ? m_parameters[m_count - 2] : EMPTY; }
    int count() const { return current() == EMPTY ? 1 : current(); } // "0" gives 0: no move
    void CUP();
    void ED();
    void EL();
    void SGR();

    TerminalScreen &m_screen;
    State m_state = State::Ground;
    bool m_csiSeen = false;
    bool m_ignored = false; // private or intermediate bytes seen: read to the final, no effect
    bool m_decPrivate = false; // ESC [ ? ...: a DEC mode
    int m_designating = -1;    // ESC ( or ESC ): the character set G0 or G1 being designated
    int m_parameters[MAX_PARAMETERS] = {EMPTY};
    bool m_hasSubParameters[MAX_PARAMETERS] = {}; // "38:5:1": the parameter is not ours to read
    int m_count = 1;
};
