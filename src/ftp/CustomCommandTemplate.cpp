/*
 * Expands a command template into the bytes to send and, side by side, the text the log may show.
 * expand() walks the template once and appends to both strings; a line break in an inserted value
 * or a malformed '%' ends the walk with a failed Expansion that carries no command.
 */
#include "CustomCommandTemplate.h"

#include "FtpLog.h"
#include "FtpReply.h"
#include "ServerText.h"

namespace CustomCommandTemplate {

namespace {

bool holdsLineBreak(const QByteArray &bytes)
{
    return bytes.contains('\r') || bytes.contains('\n') || bytes.contains('\0');
}

Expansion failed(Expansion::Status status, const QString &error)
{
    Expansion expansion;
    expansion.status = status;
    expansion.error = error;
    return expansion;
}

Expansion refused(const QString &what)
{
    return failed(Expansion::Status::Refused,
                  what + " holds a line break or NUL character, which cannot go into a command; nothing was sent.");
}

} // namespace

bool isPerFile(const QString &text)
{
    return text.contains(QLatin1String("%f"));
}

bool isSecretPrompt(const QString &name)
{
    for (const char *word : {"pass", "pswd", "pwd"}) {
        if (name.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

Expansion expand(const QString &text, const QByteArray &fileName, const Prompt &prompt)
{
    QByteArray command;
    QByteArray shown; // the command with every secret replaced by one '*' per character
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            // Takes the whole run up to the next '%' at once. With "SITE %f", i is 0 and end is 5,
            // so "SITE " is copied and i becomes 4; the loop's ++i then lands on the '%'.
            const qsizetype percent = text.indexOf('%', i);
            const qsizetype end = percent < 0 ? text.size() : percent;
            const QByteArray literal = ServerText::encode(text.mid(i, end - i));
            command += literal;
            shown += literal;
            i = end - 1;
            continue;
        }
        // A '%' at the very end gives a null QChar, which matches neither branch and so ends as a
        // format error, as "%x" or "%%" does.
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (next == 'f') {
            if (holdsLineBreak(fileName))
                return refused("The file name \"" + FtpLog::printable(fileName) + "\"");
            command += fileName;
            shown += fileName;
            ++i;
        } else if (next == '[') {
            qsizetype close = text.indexOf(']', i + 2);
            if (close < 0)
                close = text.size(); // an unterminated prompt takes the rest of the template
            const QString name = text.mid(i + 2, close - i - 2);
            const bool secret = isSecretPrompt(name);
            // A cancelled prompt becomes an empty value and the expansion goes on; it does not
            // stop the command.
            const QByteArray answer = ServerText::encode(prompt(name, secret).value_or(QString()));
            if (holdsLineBreak(answer))
                return refused("The value entered for '" + name + "'");
            command += answer;
            // The stars are counted on the printable form of the answer, so the log does reveal
            // the secret's length.
            shown += secret ? QByteArray(FtpLog::printable(answer).size(), '*') : answer;
            i = close;
        } else {
            return failed(Expansion::Status::FormatError, FORMAT_ERROR);
        }
    }
    Expansion expansion;
    expansion.command = command;
    expansion.logText = ">" + FtpLog::command(shown);
    return expansion;
}

QString collected(const FtpReply &reply)
{
    QString text;
    const QList<QByteArray> &lines = reply.lines();
    // The bound i + 1 < size() leaves out the last line and also copes with an empty list.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        text += FtpLog::printable(lines[i]);
    return text;
}

} // namespace CustomCommandTemplate
