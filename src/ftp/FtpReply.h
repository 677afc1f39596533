#pragma once

#include <QByteArray>
#include <QList>

// One whole FTP reply: its first line and, for a multi-line reply, every line up to the one that ends
// it. RFC 959 4.2: a first line "ddd-" opens a multi-line reply, which ends at the first later line
// that begins with the same three digits and a space; lines between may hold anything, "226-" too.
class FtpReply {
public:
    FtpReply() = default;
    explicit FtpReply(QList<QByteArray> lines) : m_lines(std::move(lines)) {}

    // Whether `first` opens a multi-line reply, and whether `line` ends one opened by `first`.
    static bool opensMultiLine(const QByteArray &first);
    static bool endsMultiLine(const QByteArray &first, const QByteArray &line);

    const QList<QByteArray> &lines() const { return m_lines; }
    void append(const QByteArray &line) { m_lines.append(line); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    // The first line begins with a three-digit code (RFC 959 4.2): anything else is no reply at all.
    bool hasCode() const;

    QByteArray firstLine() const { return m_lines.isEmpty() ? QByteArray() : m_lines.first(); }
    // The first character, which judges the reply: '1' preliminary, '2' done, '3' more needed,
    // '4' and '5' refused; 0 for an empty reply.
    char kind() const;
    bool is(char wanted) const { return kind() == wanted; }
    int code() const; // the three-digit code, 0 when the first line has none
    // A preliminary reply (1yz) is followed by another one; any other reply, even one without a code,
    // closes the command it answers.
    bool isPreliminary() const { return code() >= 100 && code() < 200; }

    QByteArray joined(char separator) const;

private:
    QList<QByteArray> m_lines;
};
