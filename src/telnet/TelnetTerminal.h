#pragma once

#include <QByteArray>

#include "TelnetNegotiator.h"
#include "TerminalScreen.h"
#include "VtDecoder.h"

// One Telnet window's terminal: every received byte goes first to the negotiator, which keeps the
// Telnet commands and answers them, then to the decoder or straight to the screen as text. The
// window feeds it each received block and sends what receive() returns.
class TelnetTerminal {
public:
    TelnetTerminal() : m_decoder(m_screen) {}
    TelnetTerminal(const TelnetTerminal &) = delete; // the decoder refers to this screen
    TelnetTerminal &operator=(const TelnetTerminal &) = delete;

    // Interprets one block in order; returns the negotiation answers to send (empty for none).
    QByteArray receive(const QByteArray &block);
    // A new session: the screen reset and erased, no command or sequence open.
    void resetForConnect();

    TerminalScreen &screen() { return m_screen; }
    const TerminalScreen &screen() const { return m_screen; }
    VtDecoder &decoder() { return m_decoder; }
    TelnetNegotiator &negotiator() { return m_negotiator; }

    // Set when a received byte has been drawn as text; the automatic login waits on it.
    bool dataSeen() const { return m_dataSeen; }
    void setDataSeen(bool seen) { m_dataSeen = seen; }

private:
    TerminalScreen m_screen;
    VtDecoder m_decoder;
    TelnetNegotiator m_negotiator;
    bool m_dataSeen = false;
};
