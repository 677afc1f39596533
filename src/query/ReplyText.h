#pragma once

#include <QByteArray>
#include <QString>

// Turns the bytes of a Finger or Whois reply, as they arrive, into text for the reply pane. The text
// reads as the server sent it, whatever the chunks: a line split over two receives stays one line,
// and a UTF-8 character split between them stays one character. Each line is read on its own: as
// UTF-8, or as windows-1252 from the first byte that is not UTF-8 to the end of that line (older
// servers), so one such line does not garble the lines around it. NUL bytes and carriage returns
// are dropped, so CR LF and LF both end a line.
class ReplyText {
public:
    QString take(const QByteArray &chunk); // the text to append for this chunk
    QString finish();                      // what a trailing incomplete character leaves

private:
    static QByteArray clean(const QByteArray &chunk);
    QString decodeLinePart(const QByteArray &bytes);

    bool m_lineLegacy = false; // the line under way is windows-1252
    QByteArray m_pending;      // bytes of an incomplete UTF-8 character at the end of the last chunk
};
