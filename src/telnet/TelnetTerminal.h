#pragma once

#include <QByteArray>

#include "TelnetNegotiator.h"
#include "TerminalScreen.h"
#include "VtDecoder.h"

// One Telnet window's terminal: each received block goes first to the negotiator, which keeps the
// Telnet commands and answers them, and its runs of data to the decoder, which draws them on the
// screen. The window feeds it each received block and sends what receive() returns.
class TelnetTerminal {
public:
    TelnetTerminal() : m_decoder(m_screen) {}
    TelnetTerminal(const TelnetTerminal &) = delete; // the decoder refers to this screen
    TelnetTerminal &operator=(const TelnetTerminal &) = delete;

    // Interprets one block in order; returns the negotiation answers to send (empty for none).
    QByteArray receive(const char *bytes, qsizetype size);
    QByteArray receive(const QByteArray &block) { return receive(block.constData(), block.size()); }
    // A new session: the screen reset and erased, no command or sequence open.
    void resetForConnect();

    TerminalScreen &screen() { return m_screen; }
    const TerminalScreen &screen() const { return m_screen; }
    TelnetNegotiator &negotiator() { return m_negotiator; }

private:
    TerminalScreen m_screen;
    VtDecoder m_decoder;
    TelnetNegotiator m_negotiator;
};
