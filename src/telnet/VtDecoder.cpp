#include "VtDecoder.h"

#include <algorithm>
#include <array>

#include "TerminalScreen.h"

namespace {

// Bytes drawn as text: all but the C0 controls and DEL, which a VT100 never draws.
constexpr std::array<bool, 256> TEXT = [] {
    std::array<bool, 256> text {};
    text.fill(true);
    for (int c = 0; c < 0x20; ++c)
        text[c] = false;
    text[0x7F] = false;
    return text;
}();

constexpr unsigned char CAN = 0x18, SUB = 0x1A, DEL = 0x7F;

bool isIntermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool isPrivateMarker(unsigned char c) { return c >= '<' && c <= '?'; }
bool isFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

} // namespace

void VtDecoder::feed(const char *bytes, qsizetype size)
{
    const auto *next = reinterpret_cast<const unsigned char *>(bytes);
    const auto *end = next + size;
    while (next < end) {
        if (m_state == State::Ground) {
            const auto *run = next;
            while (run < end && TEXT[*run])
                ++run;
            if (run > next) {
                m_screen.text(reinterpret_cast<const char *>(next), run - next);
                next = run;
                continue;
            }
        }
        feed(*next++);
    }
}

void VtDecoder::feed(unsigned char c)
{
    // As a VT100: C0 controls act at once, also inside a sequence, which goes on after them; CAN
    // and SUB cancel it; ESC starts it again; DEL and the controls that do nothing are dropped.
    if (c < 0x20) {
        if (c == 27)
            m_state = m_state == State::Osc ? State::OscEscape : State::Escape;
        else if (c == CAN || c == SUB)
            endSequence();
        else if (m_state == State::Osc && c == 7)
            endSequence();
        else if (m_state != State::Osc && m_state != State::OscEscape)
            control(c);
        return;
    }
    if (c == DEL)
        return;
    switch (m_state) {
    case State::Ground: m_screen.putChar(char(c)); break;
    case State::Escape: escapeByte(c); break;
    case State::Sequence: sequenceByte(c); break;
    case State::Intermediate:
        if (isIntermediate(c)) {
            m_designating = -1;
        } else {
            if (m_designating >= 0 && c >= 0x30 && c <= 0x7E) // an escape sequence's final byte
                m_screen.designate(m_designating, c == '0');
            endSequence(); // its final, or a byte that cuts it short
        }
        break;
    case State::Osc: break;
    case State::OscEscape:
        // ESC \ ends the string; any other ESC starts a sequence of its own.
        m_state = State::Escape;
        if (c == '\\')
            endSequence();
        else
            escapeByte(c);
        break;
    }
}

void VtDecoder::reset()
{
    m_state = State::Ground;
}

void VtDecoder::control(unsigned char c)
{
    switch (c) {
    case 7: m_screen.BEL(); break;
    case 8: m_screen.BS(); break;
    case 9: m_screen.HT(); break;
    case 10:
    case 11: // VT and FF move as LF
    case 12: m_screen.LF(); break;
    case 13: m_screen.CR(); break;
    case 14: m_screen.shift(1); break; // SO
    case 15: m_screen.shift(0); break; // SI
    default: break; // NUL and the rest draw nothing
    }
}

void VtDecoder::startSequence(bool csi)
{
    m_state = State::Sequence;
    m_csiSeen = csi;
    m_ignored = false;
    m_decPrivate = false;
    m_count = 1;
    m_parameters[0] = EMPTY;
    m_hasSubParameters[0] = false;
}

void VtDecoder::escapeByte(unsigned char c)
{
    if (c == '[') {
        startSequence(true);
    } else if (c == ']') {
        m_state = State::Osc;
    } else if (isIntermediate(c)) {
        // ESC ( and ESC ) designate G0 and G1 (ESC ( 0: line drawing); ESC # 8 and the rest do
        // nothing here.
        m_state = State::Intermediate;
        m_designating = c == '(' ? 0 : c == ')' ? 1 : -1;
    } else if ((c >= '0' && c <= '9') || c == ';') {
        startSequence(false); // ESC 7, ESC 8, and parameters without '['
        sequenceByte(c);
    } else if (isFinal(c)) {
        startSequence(false);
        finalByte(c);
        endSequence();
    } else {
        endSequence(); // ESC = and ESC > (keypad modes) among them
    }
}

void VtDecoder::sequenceByte(unsigned char c)
{
    if (c >= '0' && c <= '9') {
        digit(c);
    } else if (c == ';') {
        nextParameter();
    } else if (c == ':') {
        m_hasSubParameters[m_count - 1] = true;
    } else if (c == '?' && m_csiSeen && m_count == 1 && m_parameters[0] == EMPTY && !m_ignored) {
        m_decPrivate = true; // ESC [ ? : the DEC modes
    } else if (isPrivateMarker(c) || isIntermediate(c)) {
        m_ignored = true;
    } else if (isFinal(c)) {
        if (m_decPrivate && !m_ignored)
            decMode(c);
        else if (!m_ignored)
            finalByte(c);
        endSequence();
    } else {
        endSequence(); // a byte no sequence holds ends it
    }
}

void VtDecoder::digit(unsigned char c)
{
    if (!m_csiSeen && (c == '7' || c == '8')) {
        c == '7' ? m_screen.DECSC() : m_screen.DECRC();
        endSequence();
        return;
    }
    if (m_hasSubParameters[m_count - 1])
        return;
    int &value = m_parameters[m_count - 1];
    value = std::min(MAX_VALUE, (value == EMPTY ? 0 : value) * 10 + (c - '0'));
}

void VtDecoder::nextParameter()
{
    // Past the cap the last slot is reused, so the last parameters are the ones kept.
    if (m_count < MAX_PARAMETERS)
        ++m_count;
    m_parameters[m_count - 1] = EMPTY;
    m_hasSubParameters[m_count - 1] = false;
}

void VtDecoder::finalByte(unsigned char c)
{
    switch (c) {
    case 'A': m_screen.CUU(count()); break;
    case 'B': m_screen.CUD(count()); break;
    case 'C': m_screen.CUF(count()); break;
    case 'D': m_screen.CUB(count()); break;
    case 'E': m_screen.NEL(); break;
    case 'H':
    case 'f': CUP(); break;
    case 'I': m_screen.CUB(1); break;
    case 'J': ED(); break;
    case 'K': EL(); break;
    case 'M': m_screen.RI(); break;
    case 'P': m_screen.DCH(count()); break;
    case 'm': SGR(); break;
    case 'r': m_screen.DECSTBM(std::max(0, previous()), std::max(0, current())); break;
    default: break; // unknown finals end the sequence silently
    }
}

void VtDecoder::decMode(unsigned char c)
{
    // Of the DEC modes only the cursor keys' (DECCKM, 1) changes what the client does.
    if (c != 'h' && c != 'l')
        return;
    for (int i = 0; i < m_count; ++i) {
        if (m_parameters[i] == 1)
            m_screen.setApplicationCursorKeys(c == 'h');
    }
}

void VtDecoder::CUP()
{
    // Pinned: only the last two parameters count, and with the row left out (ESC [ ; 5 H) the
    // column is taken as the row.
    if (previous() != EMPTY)
        m_screen.CUP(previous(), current() == EMPTY ? 1 : current());
    else if (current() != EMPTY)
        m_screen.CUP(current(), 1);
    else
        m_screen.CUP(1, 1);
}

void VtDecoder::ED()
{
    // Judged by the parameter's last digit: 3, 4 and 5 are the line erases of EL.
    using Erase = TerminalScreen::Erase;
    switch (current() == EMPTY ? 0 : current() % 10) {
    case 1: m_screen.ED(Erase::FromStart); break;
    case 2: m_screen.ED(Erase::All); break;
    case 3: m_screen.ED(Erase::LineToEnd); break;
    case 4: m_screen.ED(Erase::LineFromStart); break;
    case 5: m_screen.ED(Erase::Line); break;
    default: m_screen.ED(Erase::ToEnd); break;
    }
}

void VtDecoder::EL()
{
    using Erase = TerminalScreen::Erase;
    switch (current()) {
    case EMPTY:
    case 0: m_screen.ED(Erase::LineToEnd); break;
    case 1: m_screen.ED(Erase::LineFromStart); break;
    case 2: m_screen.ED(Erase::Line); break;
    default: break;
    }
}

void VtDecoder::SGR()
{
    // Every parameter in order; the ones a VT100 does not know (colours among them) change nothing.
    CellAttributes a = m_screen.attributes();
    for (int i = 0; i < m_count; ++i) {
        if (m_hasSubParameters[i])
            continue;
        switch (m_parameters[i]) {
        case EMPTY:
        case 0: a = CellAttributes(); break;
        case 1: a.bold = true; break;
        case 4: a.underline = true; break;
        case 5: a.blink = true; break;
        case 7: a.reverse = true; break;
        case 38:
        case 48:
        case 58:
            // An extended colour takes the parameters after it: 5;index or 2;red;green;blue.
            if (i + 1 < m_count && m_parameters[i + 1] == 5)
                i += 2;
            else if (i + 1 < m_count && m_parameters[i + 1] == 2)
                i += 4;
            break;
        default: break;
        }
    }
    m_screen.setAttributes(a);
}
