#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>

class FtpReply;

// A custom FTP command is a template: "%[" + name + "]" asks the user for a value, "%f" stands for
// the file the command runs for (one run per selected row), every other character goes out as it
// stands. Expanding is one pass from left to right, so inserted text is never expanded again.
//
// A prompt whose name holds "pass", "pswd" or "pwd" (any case) is a secret: its value is asked for
// in a masked field and logged as asterisks. A value or file name holding CR, LF or NUL would put a
// second command on the connection: the expansion is refused.
namespace CustomCommandTemplate {

// Answers a prompt; nullopt when the user cancelled it (which inserts nothing).
using Prompt = std::function<std::optional<QString>(const QString &name, bool secret)>;

struct Expansion {
    enum class Status { Ready, FormatError, Refused };
    Status status = Status::Ready;
    QByteArray command; // the command line without CR LF
    QString logText;    // ">" + the command as the log shows it, secrets masked
    QString error;      // for FormatError and Refused, ready to show
    bool ok() const { return status == Status::Ready; }
};

inline constexpr const char *FORMAT_ERROR = "The sentence has an incorrect format";

bool isPerFile(const QString &text); // holds "%f": runs once per selected row
bool isSecretPrompt(const QString &name);
Expansion expand(const QString &text, const QByteArray &fileName, const Prompt &prompt);

// What the message box after a command shows: the reply's lines before its last one, run together,
// as plain printable text; empty for a one-line reply.
QString collected(const FtpReply &reply);

} // namespace CustomCommandTemplate
