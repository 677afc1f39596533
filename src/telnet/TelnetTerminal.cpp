/*
 * Splits a block into chunks, feeding only those marked as data to the decoder; the negotiator's
 * answers are taken once the whole block is read.
 */
#include "TelnetTerminal.h"

QByteArray TelnetTerminal::receive(const char *bytes, qsizetype size)
{
    const char *end = bytes + size;
    while (bytes < end) {
        const TelnetNegotiator::Chunk chunk = m_negotiator.take(bytes, end);
        if (chunk.data)
            m_decoder.feed(bytes, chunk.size);
        bytes += chunk.size;
    }
    return m_negotiator.takeAnswers();
}

void TelnetTerminal::resetForConnect()
{
    m_negotiator.reset();
    m_decoder.reset();
    m_screen.reset();
}
