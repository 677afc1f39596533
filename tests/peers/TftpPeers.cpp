/*
 * Finds TFTP servers and clients on this machine, starts the servers on loopback and runs single
 * transfers with the clients. For each program a lookup gives a path, a check turns an empty path
 * into a reason, and the start or run function asks that check first. Results travel as text,
 * empty for success, so a caller can show them as they are. A server lives in the caller's
 * PeerProcess, while a client process lives only inside run(). Nothing is cached: each call
 * searches again.
 */
#include "TftpPeers.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace TftpPeers {

namespace {

// Where scripts/install-deps.sh unpacks the one of the two servers Debian would not install.
const char *const UNPACKED_TFTPD_HPA = "/opt/corvane-peers/tftpd-hpa/in.tftpd";
const char *const UNPACKED_ATFTPD = "/opt/corvane-peers/atftpd/atftpd";

// Other TFTP servers also install themselves as in.tftpd, so the name proves nothing and the
// program's version text decides.
bool isTftpdHpa(const QString &program)
{
    if (!QFile::exists(program))
        return false;
    QProcess probe;
    // With both channels merged it does not matter which one the version is printed on.
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(program, {"-V"});
    // Also false when the program could not be started; one still running after 5 seconds is
    // killed as `probe` is destroyed.
    if (!probe.waitForFinished(5000))
        return false;
    return probe.readAll().contains("tftp-hpa");
}

QString find(const QString &name)
{
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    // The PATH of an ordinary user often lacks these folders, where servers are installed.
    return QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/local/sbin"});
}

QString userName()
{
    const passwd *entry = ::getpwuid(::geteuid());
    // A numeric id need not have an account entry, as in some containers; "root" is then the
    // fallback.
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QStringLiteral("root");
}

QString groupName()
{
    const group *entry = ::getgrgid(::getegid());
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QStringLiteral("root");
}

QString run(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Checked apart from the finish, so that a program that cannot be started is not reported as a
    // timeout.
    if (!process.waitForStarted(5000))
        return QString("%1 did not start: %2").arg(program, process.errorString());
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Lets the killed process be reaped and its last output be collected for the message.
        process.waitForFinished(3000);
        return QString("%1 %2 did not finish in %3 ms: %4")
            .arg(program, arguments.join(' ')).arg(timeoutMs).arg(QString::fromLocal8Bit(process.readAll()));
    }
    const QString output = QString::fromLocal8Bit(process.readAll());
    // The exit code means nothing after a crash, so the exit status is tested as well.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString("%1 %2 failed (exit %3): %4").arg(program, arguments.join(' ')).arg(process.exitCode()).arg(output);
    // tftp-hpa reports some failures on its output with a zero exit status.
    if (output.contains("Error code") || output.contains("Transfer timed out") || output.contains("tftp: "))
        return QString("%1 %2: %3").arg(program, arguments.join(' '), output);
    return QString();
}

} // namespace

QString tftpdHpaProgram()
{
    const QString override = qEnvironmentVariable("CORVANE_TFTPD_HPA");
    // The first candidate that passes the probe wins: the environment variable, then the installed
    // program, then the unpacked copy. An override that fails the probe is passed over without an
    // error; an unset one is empty and is skipped before it.
    for (const QString &candidate : {override, find("in.tftpd"), QString(UNPACKED_TFTPD_HPA)}) {
        if (!candidate.isEmpty() && isTftpdHpa(candidate))
            return candidate;
    }
    return QString();
}

QString atftpdProgram()
{
    // Unlike in.tftpd, a program of this name is accepted without a probe.
    const QString installed = find("atftpd");
    if (!installed.isEmpty())
        return installed;
    return QFileInfo(UNPACKED_ATFTPD).isExecutable() ? QString(UNPACKED_ATFTPD) : QString();
}

QString tftpHpaProgram()
{
    return find("tftp");
}

QString atftpProgram()
{
    return find("atftp");
}

QString tftpdHpaMissing()
{
    if (tftpdHpaProgram().isEmpty())
        return QString("tftpd-hpa is not here (neither /usr/sbin/in.tftpd nor %1); run scripts/install-deps.sh").arg(UNPACKED_TFTPD_HPA);
    // Tested after the program itself, so a machine that lacks both is told about the missing
    // program first.
    if (::geteuid() != 0)
        return QStringLiteral("tftpd-hpa changes its root folder, which needs root");
    return QString();
}

QString atftpdMissing()
{
    return atftpdProgram().isEmpty()
        ? QString("atftpd is not here (neither installed nor %1); run scripts/install-deps.sh").arg(UNPACKED_ATFTPD)
        : QString();
}

QString tftpHpaMissing()
{
    return tftpHpaProgram().isEmpty() ? QStringLiteral("tftp-hpa (tftp) is not installed; run scripts/install-deps.sh") : QString();
}

QString atftpMissing()
{
    return atftpProgram().isEmpty() ? QStringLiteral("atftp is not installed; run scripts/install-deps.sh") : QString();
}

// -L keeps the server in the foreground, so `peer` holds the server itself and not a parent that
// has already exited. -s makes `folder` the server's root, so clients name files relative to it.
QString startTftpdHpa(PeerProcess &peer, const QString &folder, quint16 port, const QStringList &extra)
{
    if (const QString missing = tftpdHpaMissing(); !missing.isEmpty())
        return missing;
    // -c: uploads may create files; -p: no checks beyond the file system's; -u root: as root it
    // would otherwise drop to "nobody", who cannot reach a private temporary folder.
    return peer.start(tftpdHpaProgram(),
                      QStringList {"-L", "-a", QString("127.0.0.1:%1").arg(port), "-c", "-p", "-u", userName()} + extra
                          + QStringList {"-s", folder},
                      "127.0.0.1", port, PeerProcess::Protocol::Udp);
}

// --no-fork keeps the server as the direct child of `peer`, and the logfile "-" sends its log to
// the standard output.
QString startAtftpd(PeerProcess &peer, const QString &folder, quint16 port)
{
    if (const QString missing = atftpdMissing(); !missing.isEmpty())
        return missing;
    // atftpd too drops to nobody.nogroup unless told to stay who it is.
    return peer.start(atftpdProgram(),
                      {"--daemon", "--no-fork", "--port", QString::number(port), "--bind-address", "127.0.0.1",
                       "--user", userName(), "--group", groupName(), "--logfile", "-", folder},
                      "127.0.0.1", port, PeerProcess::Protocol::Udp);
}

QString runTftpHpa(Direction direction, quint16 port, const QString &remoteName, const QString &localFile, int timeoutMs)
{
    if (const QString missing = tftpHpaMissing(); !missing.isEmpty())
        return missing;
    // The client's commands name the source first: get takes the remote name and then the local
    // file, put the reverse.
    const QStringList command = direction == Direction::Get ? QStringList {"get", remoteName, localFile}
                                                            : QStringList {"put", localFile, remoteName};
    // -c must come last, because the client takes the rest of the line as its command. Binary mode
    // is TFTP's octet mode; the text mode would alter line ends.
    return run(tftpHpaProgram(), QStringList {"-m", "binary", "127.0.0.1", QString::number(port), "-c"} + command, timeoutMs);
}

QString runAtftp(Direction direction, quint16 port, const QString &remoteName, const QString &localFile, int blockSize,
                 int timeoutMs)
{
    if (const QString missing = atftpMissing(); !missing.isEmpty())
        return missing;
    QStringList arguments {direction == Direction::Get ? "--get" : "--put", "--remote-file", remoteName, "--local-file", localFile};
    // The option and its value form a single argument: 1428 gives "blksize 1428". With 0 no option
    // is sent, which leaves the protocol's default of 512 bytes.
    if (blockSize > 0)
        arguments << "--option" << QString("blksize %1").arg(blockSize);
    arguments << "127.0.0.1" << QString::number(port);
    return run(atftpProgram(), arguments, timeoutMs);
}

} // namespace TftpPeers
