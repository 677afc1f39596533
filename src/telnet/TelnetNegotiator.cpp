#include "TelnetNegotiator.h"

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
    if (command.size() == 3 && uchar(command[0]) == IAC && uchar(command[1]) == DO)
        return bytes({IAC, WONT, uchar(command[2])});
    if (command.size() == 3 && uchar(command[0]) == IAC && uchar(command[1]) == WILL)
        return bytes({IAC, DO, uchar(command[2])});
    return QByteArray();
}

void TelnetNegotiator::reset()
{
    m_command.clear();
    m_answers.clear();
    m_inSubnegotiation = false;
    m_optionPending = false;
}

QByteArray TelnetNegotiator::takeAnswers()
{
    QByteArray answers;
    answers.swap(m_answers);
    return answers;
}

void TelnetNegotiator::append(unsigned char c)
{
    if (m_command.size() < MAX_COMMAND)
        m_command += char(c);
}

N::Route TelnetNegotiator::appendOrText(unsigned char c)
{
    if (!commandOpen())
        return Route::Text;
    append(c);
    return Route::None;
}

void TelnetNegotiator::answer()
{
    m_answers += answerFor(m_command);
    m_command.clear();
}

N::Route TelnetNegotiator::receive(unsigned char c, bool escapeOpen)
{
    if (m_optionPending) {
        // The option code of WILL, WONT, DO or DONT.
        m_optionPending = false;
        append(c);
        if (commandOpen())
            answer();
        else
            m_command.clear();
        return Route::None;
    }
    Route route = Route::None;
    switch (c) {
    case IAC:
        // Outside a subnegotiation a new IAC drops a partial command (so IAC IAC draws nothing).
        if (m_inSubnegotiation)
            append(c);
        else
            m_command = QByteArray(1, char(IAC));
        break;
    case DONT:
    case DO:
    case WONT:
    case WILL:
        route = appendOrText(c);
        m_optionPending = true; // a stray one swallows the next byte as its option
        break;
    case SB:
        m_inSubnegotiation = true;
        route = appendOrText(c);
        break;
    case SE:
        m_inSubnegotiation = false;
        route = appendOrText(c);
        break;
    case NOP:
    case BRK:
    case IP:
    case AO:
    case AYT:
    case EC:
    case EL:
    case GA:
        route = appendOrText(c);
        break;
    case 7:
    case 8:
    case 9:
    case 10:
    case 13:
    case 27:
        route = Route::Terminal;
        break;
    default:
        m_optionPending = false;
        if (escapeOpen)
            return Route::Terminal;
        if (m_inSubnegotiation)
            route = appendOrText(c);
        else
            route = c == 0 ? Route::None : Route::Text;
        break;
    }
    if (m_command.size() >= 2 && commandOpen() && !m_optionPending && !m_inSubnegotiation)
        answer();
    return route;
}
