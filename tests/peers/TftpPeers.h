#pragma once

#include <QString>
#include <QStringList>

#include "PeerProcess.h"

// The real TFTP programs the tests and benchmarks run against: the servers tftpd-hpa and atftpd and
// the clients tftp-hpa ("tftp") and atftp, all on 127.0.0.1. Each start or run returns an empty string
// on success, else what went wrong, with the program's own output.
namespace TftpPeers {

// Debian installs only one of tftpd-hpa and atftpd; scripts/install-deps.sh unpacks the other's
// server into /opt/corvane-peers. tftpd-hpa's: the installed one when /usr/sbin/in.tftpd is
// tftpd-hpa's, else the unpacked copy; atftpd's likewise. Empty if there is none.
QString tftpdHpaProgram();
QString atftpdProgram();
QString tftpHpaProgram();
QString atftpProgram();
// Why a peer cannot be used here, or empty when it can.
QString tftpdHpaMissing();
QString atftpdMissing();
QString tftpHpaMissing();
QString atftpMissing();

// Serves `folder` (readable and writable: uploads create files) on 127.0.0.1:port; `extra` goes
// before the folder (for instance "-T 100000" for a resend after 100 ms instead of a second).
QString startTftpdHpa(PeerProcess &peer, const QString &folder, quint16 port, const QStringList &extra = {});
QString startAtftpd(PeerProcess &peer, const QString &folder, quint16 port);

enum class Direction { Get, Put };
// One transfer in octet mode; atftp asks for `blockSize` unless it is 0. tftp-hpa always uses 512.
QString runTftpHpa(Direction direction, quint16 port, const QString &remoteName, const QString &localFile,
                   int timeoutMs = 60000);
QString runAtftp(Direction direction, quint16 port, const QString &remoteName, const QString &localFile,
                 int blockSize = 0, int timeoutMs = 60000);

} // namespace TftpPeers
