#pragma once

#include <QByteArray>
#include <QString>

// Turns the bytes of a Finger or Whois reply, as they arrive, into text for the reply pane. The text
// reads as the server sent it, whatever the chunks: a line split over two receives stays one line,
// and a UTF-8 character split between them stays one character. A reply that is not valid UTF-8 is
// read as windows-1252 from there on (older servers). NUL bytes and carriage returns are dropped, so
// CR LF and LF both end a line.
class ReplyText {
public:
    QString take(const QByteArray &chunk); // the text to append for this chunk
    QString finish();                      // what a trailing incomplete character leaves

private:
    static QByteArray clean(const QByteArray &chunk);

    bool m_legacy = false;
    QByteArray m_pending; // bytes of an incomplete UTF-8 character at the end of the last chunk
};
