/*
 * Runs the system's telnetd with its own login, or with a shell script written into a temporary
 * folder. Each way to start first goes through check(), whose text comes back as the reason when
 * telnetd cannot run. startWithLogin() is startWithProgram() with the LOGIN script and the account
 * to accept.
 */
#include "TelnetdPeer.h"

#include <unistd.h>

#include <QFile>

namespace {

// $1 and $2 are the name and password to accept; the closing cat keeps the session open after
// either answer.
const char *LOGIN = R"(#!/bin/sh
printf 'corvane login: '
read -r name
stty -echo
printf 'Password: '
read -r password
stty echo
printf '\n'
if [ "$name" = "$1" ] && [ "$password" = "$2" ]; then echo "Welcome, $name"; else echo "Login incorrect"; fi
exec cat >/dev/null
)";

} // namespace

QString TelnetdPeer::check() const
{
    if (!PeerProcess::available(TELNETD))
        return QString(TELNETD) + " is not installed (Debian package inetutils-telnetd)";
    if (::geteuid() != 0)
        return "telnetd's login needs root";
    return QString();
}

QString TelnetdPeer::start()
{
    const QString why = check();
    return why.isEmpty() ? m_service.start(TELNETD) : why;
}

// Neither value may contain a blank, since both end up in one command text that is split at
// blanks.
QString TelnetdPeer::startWithLogin(const QString &user, const QString &password)
{
    return startWithProgram(LOGIN, {user, password});
}

QString TelnetdPeer::startWithProgram(const QByteArray &script, const QStringList &arguments)
{
    const QString why = check();
    if (!why.isEmpty())
        return why;
    QFile program(m_folder.filePath("login"));
    if (!m_folder.isValid() || !program.open(QIODevice::WriteOnly) || program.write(script) < 0)
        return "the stand-in login program could not be written: " + program.errorString();
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // telnetd splits the program text at blanks into the program and its arguments.
    return m_service.start(TELNETD, {"-E", (QStringList(program.fileName()) + arguments).join(' ')});
}
