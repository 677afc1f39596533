/*
 * Words the server window's log lines and its start-failure message. File names, peer addresses
 * and status texts pass through printable() before they are logged, since they can hold characters
 * that would upset the log. The failure message is chosen by looking for known system error texts
 * in the engine's report.
 */
#include "TftpServerText.h"

#include <cerrno>

#include "SystemError.h"
#include "TPeerInfo.h"

namespace TftpServerText {

namespace {

QString from(const TPeerInfo &peer)
{
    return " From " + printable(peer.PeerAddress) + " [Port " + QString::number(peer.PeerPort) + "]";
}

// The engine's error arrives as text without a number, so the cause is found by searching for the
// system's own wording of it.
bool mentions(const QString &text, int error)
{
    return text.contains(SystemError::text(error), Qt::CaseInsensitive);
}

} // namespace

QString printable(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown) {
        // A line break inside a file name would otherwise start a new log line: "a", newline, "b"
        // is shown as "a?b".
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = '?';
    }
    return shown;
}

QString startedLine(int port)
{
    return "TFTP Server Started at Port " + QString::number(port);
}

QString sendingLine(const QString &path, const TPeerInfo &peer)
{
    return "Sending File " + printable(path) + from(peer);
}

QString gettingLine(const QString &path, const TPeerInfo &peer)
{
    // Only the last path part is shown, "a.bin" for "/srv/tftp/a.bin", while sendingLine() shows
    // the path whole.
    return "Getting File " + printable(path.section('/', -1)) + from(peer);
}

QString statusLine(const QString &status)
{
    return printable(status);
}

QString transferCompleteLine(bool success)
{
    return QString("Transfer Complete - ") + (success ? "Success" : "Error Transmitting");
}

QString startFailedMessage(int port, const QString &engineError)
{
    const QString again = "then close this window and open the TFTP Server again.";
    // Once the cause is known, the system's own words are enough: the server's detail guesses at a cause.
    auto system = [](int error) { return "\n\n(System message: " + SystemError::text(error) + ".)"; };
    if (mentions(engineError, EACCES) || mentions(engineError, EPERM)) {
        const int error = mentions(engineError, EACCES) ? EACCES : EPERM;
        // Port 69 gets the advice on privileged ports; 6969 refused for the same error gets the
        // general text below.
        if (port < 1024)
            return QString("The TFTP server could not start: UDP port %1 is below 1024, and on Linux only the "
                           "administrator (root) or a program given the CAP_NET_BIND_SERVICE capability may "
                           "listen there.\n\nSet \"UDP TFTP Port\" to 1024 or above (for instance 6969) and tell "
                           "the TFTP clients that port, or run the suite with that capability; %2")
                       .arg(port)
                       .arg(again) +
                   system(error);
        return QString("The TFTP server could not start: the system does not allow this program to listen "
                       "on UDP port %1.\n\nSet \"UDP TFTP Port\" to another port; %2")
                   .arg(port)
                   .arg(again) +
               system(error);
    }
    if (mentions(engineError, EADDRINUSE)) {
        return QString("The TFTP server could not start: UDP port %1 is already in use, by another TFTP Server "
                       "window or by another program (such as the system's TFTP server).\n\nClose that server, "
                       "or set \"UDP TFTP Port\" to another port; %2")
                   .arg(port)
                   .arg(again) +
               system(EADDRINUSE);
    }
    // With no known cause, the engine's own text is shown. It is filled in last, so a "%1" inside
    // it is not taken for a placeholder.
    return QString("The TFTP server could not start on UDP port %1.\n\n(%2)").arg(port).arg(engineError);
}

} // namespace TftpServerText
