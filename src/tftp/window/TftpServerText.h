#pragma once

#include <QString>

struct TPeerInfo;

// The TFTP server window's log lines and its message when the server cannot start. Names come from
// the network, so their control characters are shown as "?": a name holding a line break must not
// forge a line of the log.
namespace TftpServerText {

QString startedLine(int port);                                           // "TFTP Server Started at Port 69"
QString sendingLine(const QString &path, const TPeerInfo &peer);         // read request: the full path
QString gettingLine(const QString &path, const TPeerInfo &peer);         // write request: the file name only
QString statusLine(const QString &status);
QString transferCompleteLine(bool success);

// What to tell the user when the listening port could not be had: which port, why, what to do.
// `engineError` is the server's own errorString(), shown as the detail.
QString startFailedMessage(int port, const QString &engineError);

QString printable(const QString &text);

} // namespace TftpServerText
