#include "VtDecoder.h"

#include "TerminalScreen.h"

namespace {

int number(const QByteArray &digits, int empty)
{
    return digits.isEmpty() ? empty : digits.toInt();
}

// One SGR parameter, judged by its first character: there are no colours, and any other value
// clears everything.
void applyAttribute(CellAttributes &a, const QByteArray &parameter)
{
    const char first = parameter.isEmpty() ? '0' : parameter.at(0);
    switch (first) {
    case '1': a.bold = true; break;
    case '4': a.underline = true; break;
    case '5': a.blink = true; break;
    case '7': a.reverse = true; break;
    default: a = CellAttributes(); break;
    }
}

} // namespace

void VtDecoder::feed(const QByteArray &bytes)
{
    for (char c : bytes)
        feed(static_cast<unsigned char>(c));
}

void VtDecoder::feed(unsigned char c)
{
    // Control characters act at once, also inside an open sequence.
    switch (c) {
    case 7: m_screen.BEL(); return;
    case 8: m_screen.BS(); return;
    case 9: m_screen.HT(); return;
    case 10: m_screen.LF(); return;
    case 13: m_screen.CR(); return;
    case 27:
        m_current.clear();
        m_previous.clear();
        m_inEscape = true;
        m_escapeSeen = true;
        m_csiSeen = m_charsetSeen = m_privateSeen = m_semicolonSeen = false;
        return;
    default: break;
    }
    if (m_inEscape)
        escapeByte(c);
    else if (c != 0)
        m_screen.putChar(char(c));
}

void VtDecoder::reset()
{
    m_inEscape = m_csiSeen = m_charsetSeen = m_privateSeen = m_semicolonSeen = false;
    m_current.clear();
    m_previous.clear();
}

void VtDecoder::endSequence()
{
    // The previous parameter and the semicolon flag stay until the next ESC.
    m_inEscape = false;
    m_csiSeen = false;
    m_current.clear();
}

int VtDecoder::count() const
{
    return number(m_current, 1);
}

void VtDecoder::escapeByte(unsigned char c)
{
    switch (c) {
    case '?': m_privateSeen = true; return;
    case '[': m_csiSeen = true; return;
    case '(':
    case ')': m_charsetSeen = true; return;
    case ';':
        m_semicolonSeen = true;
        m_previous = m_current;
        m_current.clear();
        return;
    default: break;
    }
    if (c >= '0' && c <= '9') {
        if (m_current.size() < MAX_PARAMETER_DIGITS)
            m_current += char(c);
        if (!m_csiSeen && (c == '7' || c == '8')) {
            if (c == '7')
                m_screen.DECSC();
            else
                m_screen.DECRC();
            endSequence();
        }
        return;
    }
    finalByte(c);
    endSequence();
}

bool VtDecoder::finalByte(unsigned char c)
{
    using Erase = TerminalScreen::Erase;
    switch (c) {
    case 'A': m_screen.CUU(count()); break;
    case 'B':
        // ESC ( B and ESC ) B choose a character set: nothing moves.
        if (!m_charsetSeen)
            m_screen.CUD(count());
        m_charsetSeen = false;
        break;
    case 'C': m_screen.CUF(count()); break;
    case 'D': m_screen.CUB(count()); break;
    case 'E': m_screen.NEL(); break;
    case 'H':
    case 'f':
        if (!m_previous.isEmpty())
            m_screen.CUP(number(m_previous, 1), number(m_current, 1));
        else
            m_screen.CUP(number(m_current, 1), 1);
        break;
    case 'I': m_screen.CUB(1); break;
    case 'J': {
        const char mode = m_current.isEmpty() ? '0' : m_current.back();
        switch (mode) {
        case '1': m_screen.ED(Erase::FromStart); break;
        case '2': m_screen.ED(Erase::All); break;
        case '3': m_screen.ED(Erase::LineToEnd); break;
        case '4': m_screen.ED(Erase::LineFromStart); break;
        case '5': m_screen.ED(Erase::Line); break;
        default: m_screen.ED(Erase::ToEnd); break;
        }
        break;
    }
    case 'K':
        if (m_current.isEmpty() || m_current == "0")
            m_screen.ED(Erase::LineToEnd);
        else if (m_current == "1")
            m_screen.ED(Erase::LineFromStart);
        else if (m_current == "2")
            m_screen.ED(Erase::Line);
        break;
    case 'M': m_screen.RI(); break;
    case 'P': m_screen.DCH(count()); break;
    case 'm': SGR(); break;
    case 'r': m_screen.DECSTBM(number(m_previous, 0), number(m_current, 0)); break;
    default: return false;
    }
    return true;
}

void VtDecoder::SGR()
{
    // Only the last two parameters count: ESC [ 1 ; 4 ; 5 m gives Underline and Blink.
    CellAttributes a = m_screen.attributes();
    if (m_semicolonSeen)
        applyAttribute(a, m_previous);
    applyAttribute(a, m_current);
    m_screen.setAttributes(a);
}
