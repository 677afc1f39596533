/*
 * Separates Telnet commands from terminal data with a state machine that carries over from one
 * block to the next. take() returns a run of data at once but command bytes one by one, while
 * m_state, m_verb and m_subnegotiation hold an unfinished command between calls. A completed
 * negotiation is rebuilt as bytes and looked up by answerFor(), whose reply gathers in m_answers
 * until takeAnswers() empties it. The caller advances by the size of each chunk and calls again
 * until the block is used up.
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

} // namespace

using N = TelnetNegotiator;

QByteArray TelnetNegotiator::answerFor(const QByteArray &command)
{
    if (command == bytes({IAC, DO, OPT_NAWS}))
        return bytes({IAC, WILL, OPT_NAWS}) + bytes({IAC, SB, OPT_NAWS, 0, 80, 0, 24, IAC, SE});
    if (command == bytes({IAC, DO, OPT_TTYPE}))
        return bytes({IAC, WONT, OPT_TTYPE});
    if (command == bytes({IAC, DO, OPT_ECHO}))
        return bytes({IAC, WILL, OPT_ECHO});
    if (command == bytes({IAC, WILL, OPT_SGA}))
        return bytes({IAC, DO, OPT_SGA});
    if (command == bytes({IAC, SB, OPT_TTYPE, TTYPE_SEND, IAC, SE}))
        return bytes({IAC, SB, OPT_TTYPE, TTYPE_IS}) + "VT100" + bytes({IAC, SE});
    // The exact matches above have to come first, as DO ECHO and DO NAWS would match here too and
    // be refused. The option number is copied into the refusal: 255, 253, 5 gets 255, 252, 5.
    if (command.size() == 3 && uchar(command[0]) == IAC && uchar(command[1]) == DO)
        return bytes({IAC, WONT, uchar(command[2])});
    if (command.size() == 3 && uchar(command[0]) == IAC && uchar(command[1]) == WILL)
        return bytes({IAC, DO, uchar(command[2])});
    return QByteArray();
}

void TelnetNegotiator::reset()
{
    // m_verb needs no reset, because command() sets it before State::Option is entered.
    m_state = State::Data;
    m_subnegotiation.clear();
    m_answers.clear();
}

QByteArray TelnetNegotiator::takeAnswers()
{
    QByteArray answers;
    answers.swap(m_answers);
    return answers;
}

void TelnetNegotiator::answer(const QByteArray &command)
{
    m_answers += answerFor(command);
}

N::Chunk TelnetNegotiator::take(const char *next, const char *end)
{
    // The byte is read unchecked, so the range must not be empty. For "ab", 255, 253, 1 the first
    // call returns {2, true} and the next three {1, false}, the last of them queueing the answer.
    const auto c = static_cast<unsigned char>(*next);
    switch (m_state) {
    case State::Data:
        if (c != IAC) {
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
        answer(bytes({IAC, m_verb, c}));
        break;
    case State::Subnegotiation:
        // Bytes over the limit are dropped while the state still follows the stream, so the
        // closing IAC SE is recognised.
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
            answer(bytes({IAC, SB}) + m_subnegotiation + bytes({IAC, SE}));
            m_subnegotiation.clear();
        } else {
            // A command inside a subnegotiation cuts it short; what it held is dropped.
            m_subnegotiation.clear();
            command(c);
        }
        break;
    }
    return {1, false};
}

void TelnetNegotiator::command(unsigned char c)
{
    switch (c) {
    case WILL:
    case WONT:
    case DO:
    case DONT:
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
