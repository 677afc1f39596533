#include "TelnetTerminal.h"

QByteArray TelnetTerminal::receive(const QByteArray &block)
{
    for (char byte : block) {
        const auto c = static_cast<unsigned char>(byte);
        switch (m_negotiator.receive(c, m_decoder.inEscape())) {
        case TelnetNegotiator::Route::None: break;
        case TelnetNegotiator::Route::Terminal: m_decoder.feed(c); break;
        case TelnetNegotiator::Route::Text:
            m_screen.putChar(byte);
            m_dataSeen = true;
            break;
        }
    }
    return m_negotiator.takeAnswers();
}

void TelnetTerminal::resetForConnect()
{
    m_negotiator.reset();
    m_decoder.reset();
    m_screen.reset();
}
