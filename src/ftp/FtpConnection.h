#pragma once

#include <memory>
#include <utility>

#include <QByteArray>

// What the program knows of one control connection, whichever engine uses it (the FTP window and its
// search dialog share a connection): reply bytes received but not yet read as lines, how many replies
// are still owed by the server, and whether a command went out only in part.
//
// An Abort is local and sends no ABOR, so the reply of the interrupted command may still come; the
// connection is then out of step (replies owed) and its next command first reads what is owed.
// Process-wide, keyed by socket handle; each connection is used by one thread at a time.
class FtpConnection {
public:
    static std::shared_ptr<FtpConnection> of(int socket);
    static void forget(int socket);

    // The next line without its CR and LF (both dropped wherever they stand); None while no LF has
    // come. A line longer than MAX_LINE is no reply line: TooLong, and the rest of it, up to its LF,
    // is dropped, so a hostile peer cannot grow it without end.
    // Every line taken is counted against the replies owed, by the multi-line rule, whoever reads it.
    enum class Line { None, Taken, TooLong };
    Line takeLine(QByteArray *line);
    void received(const char *data, qint64 size) { m_buffer.append(data, int(size)); }
    // What was received and not read yet, taken out of the connection.
    QByteArray takeReceived()
    {
        m_skipping = false;
        return std::exchange(m_buffer, QByteArray());
    }

    void commandSent() { ++m_owed; }
    void expectReply() { ++m_owed; } // the greeting
    int repliesOwed() const { return m_owed; }
    // Replies owed, or a reply read only in part: the next command must read on first.
    bool outOfStep() const { return m_owed > 0 || m_inReply; }

    void setCutShort() { m_cutShort = true; }
    bool cutShort() const { return m_cutShort; }

    static constexpr int MAX_LINE = 8192;

private:
    void lineRead(const QByteArray &line);

    QByteArray m_buffer;
    int m_owed = 0;
    bool m_inReply = false; // inside a multi-line reply opened by m_first
    QByteArray m_first;
    bool m_cutShort = false;
    bool m_skipping = false; // dropping the rest of a line cut at MAX_LINE
};
