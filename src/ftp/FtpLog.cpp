/*
 * Makes protocol text fit for the log by decoding it and replacing control characters, with
 * password commands masked before they get that far.
 */
#include "FtpLog.h"

#include "TextFile.h"

QString FtpLog::printable(const QByteArray &bytes)
{
    return printableText(TextFile::decode(bytes, TextFile::Bom::Keep));
}

QString FtpLog::printableText(QString text)
{
    for (QChar &c : text) {
        const ushort u = c.unicode();
        if ((u < 0x20 && u != '\t') || u == 0x7F || (u >= 0x80 && u < 0xA0))
            c = REPLACEMENT;
    }
    return text;
}

QString FtpLog::command(const QByteArray &commandLine)
{
    const QByteArray verb = commandLine.left(5).toUpper();
    if (verb == "PASS " || verb == "ACCT ") { // RFC 959 4.1.1: both carry a password
        const QString password = TextFile::decode(commandLine.mid(5), TextFile::Bom::Keep);
        // The verb keeps its case, and asterisks count decoded characters: "pass é" gives "pass
        // *".
        return commandLine.left(5) + RetornaAsteriscs(password);
    }
    return printable(commandLine);
}
