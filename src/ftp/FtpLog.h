#pragma once

#include <QByteArray>
#include <QString>

// How protocol text goes into the session log. Peer bytes are shown as UTF-8, or windows-1252 when
// they are not valid UTF-8, with every control character other than TAB replaced, so a server cannot
// forge log lines or move the log's cursor. A password never appears: "PASS secret" is logged as
// "PASS ******", and "ACCT" likewise.
class FtpLog {
public:
    static QString printable(const QByteArray &bytes);
    static QString printableText(QString text); // the same for text already decoded (a name the window holds)
    static QString command(const QByteArray &commandLine); // ">" is the caller's
    static QString reply(const QByteArray &line) { return "--->" + printable(line); }
    static QString RetornaAsteriscs(const QString &text) { return QString(text.size(), '*'); }

    static constexpr QChar REPLACEMENT = QChar(0xFFFD);
};
