/*
 * Splits the received stream into terminal data and Telnet commands with a state machine that
 * keeps its place between calls. take() advances it, command() chooses the state after an IAC, and
 * negotiate() and subnegotiation() add replies to m_answers, which the caller must collect with
 * takeAnswers() and send. The tables m_us and m_him tell a real change of an option from a repeat.
 */
#include "TelnetNegotiator.h"

#include <cstring>

namespace {

QByteArray bytes(std::initializer_list<unsigned char> list)
{
    QByteArray result;
    for (unsigned char c : list)
        result += char(c);
    return result;
}

using N = TelnetNegotiator;

// A DO for an option listed here is answered WILL, so listing one promises the server its
// behaviour.
bool weImplement(unsigned char option)
{
    return option == N::OPT_TTYPE || option == N::OPT_NAWS || option == N::OPT_SGA;
}

bool serverMay(unsigned char option)
{
    return option == N::OPT_ECHO || option == N::OPT_SGA;
}

} // namespace

void TelnetNegotiator::reset()
{
    // m_verb needs no reset: it is read only in State::Option, which command() enters right after
    // setting it.
    m_state = State::Data;
    m_subnegotiation.clear();
    m_answers.clear();
    m_us.fill(false);
    m_him.fill(false);
}

QByteArray TelnetNegotiator::takeAnswers()
{
    QByteArray answers;
    answers.swap(m_answers);
    return answers;
}

void TelnetNegotiator::answer(unsigned char verb, unsigned char option)
{
    m_answers += bytes({IAC, verb, option});
}

void TelnetNegotiator::negotiate(unsigned char verb, unsigned char option)
{
    // RFC 1143: a request for the state already in force gets no answer.
    switch (verb) {
    case DO:
        if (m_us[option])
            return;
        if (!weImplement(option)) {
            answer(WONT, option);
            return;
        }
        m_us[option] = true;
        answer(WILL, option);
        // The size follows the WILL at once. Each number is two bytes, high byte first: 0, 80 is
        // 80 columns and 0, 24 is 24 rows.
        if (option == OPT_NAWS)
            m_answers += bytes({IAC, SB, OPT_NAWS, 0, 80, 0, 24, IAC, SE});
        return;
    case DONT:
        if (m_us[option]) {
            m_us[option] = false;
            answer(WONT, option);
        }
        return;
    case WILL:
        if (m_him[option])
            return;
        if (serverMay(option)) {
            m_him[option] = true;
            answer(DO, option);
        } else {
            // A refused option stays false in m_him, so a repeated WILL is refused again, while a
            // WONT for it gets no answer.
            answer(DONT, option);
        }
        return;
    case WONT:
        if (m_him[option]) {
            m_him[option] = false;
            answer(DONT, option);
        }
        return;
    default: return;
    }
}

void TelnetNegotiator::subnegotiation()
{
    // Only a terminal-type request is answered, and only once the client has agreed to TTYPE.
    if (m_subnegotiation == bytes({OPT_TTYPE, TTYPE_SEND}) && m_us[OPT_TTYPE])
        m_answers += bytes({IAC, SB, OPT_TTYPE, TTYPE_IS}) + TERMINAL_TYPE + bytes({IAC, SE});
    m_subnegotiation.clear();
}

N::Chunk TelnetNegotiator::take(const char *next, const char *end)
{
    const auto c = static_cast<unsigned char>(*next);
    switch (m_state) {
    case State::Data:
        if (c != IAC) {
            // The run ends before the next IAC: for 'a', 'b', IAC this returns 2 bytes of data,
            // and the next call starts at the IAC.
            const auto *iac = static_cast<const char *>(std::memchr(next, IAC, size_t(end - next)));
            return {(iac ? iac : end) - next, true};
        }
        m_state = State::Iac;
        break;
    case State::Iac:
        if (c == IAC) {
            m_state = State::Data;
            return {1, true}; // IAC IAC: this second one is the data byte 255
        }
        command(c);
        break;
    case State::Option:
        m_state = State::Data;
        negotiate(m_verb, c);
        break;
    case State::Subnegotiation:
        // Bytes past the limit are dropped but the state stays, so the closing IAC SE is still
        // recognised and the excess is not drawn as text.
        if (c == IAC)
            m_state = State::SubnegotiationIac;
        else if (m_subnegotiation.size() < MAX_SUBNEGOTIATION)
            m_subnegotiation += char(c);
        break;
    case State::SubnegotiationIac:
        if (c == IAC) {
            m_state = State::Subnegotiation;
            if (m_subnegotiation.size() < MAX_SUBNEGOTIATION)
                m_subnegotiation += char(IAC);
        } else if (c == SE) {
            m_state = State::Data;
            subnegotiation();
        } else {
            // A command inside a subnegotiation cuts it short; what it held is dropped.
            m_subnegotiation.clear();
            command(c);
        }
        break;
    }
    // Outside a data run one byte is taken per call, so the caller's loop moves on even when a
    // command is incomplete.
    return {1, false};
}

void TelnetNegotiator::command(unsigned char c)
{
    switch (c) {
    case WILL:
    case WONT:
    case DO:
    case DONT:
        // The verb is kept in a member because its option byte may arrive only with the next
        // block.
        m_verb = c;
        m_state = State::Option;
        break;
    case SB:
        m_subnegotiation.clear();
        m_state = State::Subnegotiation;
        break;
    default: // NOP, GA, AYT ... and a stray SE: nothing to answer
        m_state = State::Data;
        break;
    }
}
