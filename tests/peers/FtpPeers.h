#pragma once

#include <QString>

#include "PeerProcess.h"

// Real FTP servers on loopback for the tests. Each returns an empty string when the server listens,
// else why not (for a test to fail or skip with). The server stops with its PeerProcess.
class FtpPeers {
public:
    // pyftpdlib, unprivileged, on 127.0.0.1: anonymous when `user` is empty, else that user and
    // password; `folder` is served with write access.
    static QString startPyftpdlib(PeerProcess &process, const QString &folder, quint16 *port,
                                  const QString &user = QString(), const QString &password = QString());

    // pyftpdlib on any loopback `address`, as startPyftpdlib; `bytesPerSecond` above 0
    // throttles its data connections (both directions) to that rate.
    static QString startPyftpdlibAt(PeerProcess &process, const QString &address, const QString &folder,
                                    quint16 *port, const QString &user, const QString &password,
                                    int bytesPerSecond = 0);

    // vsftpd in the foreground on `address` (e.g. 127.0.0.3), anonymous, active mode only, serving
    // `folder` (owned by root and not writable by others, as vsftpd insists) with `configFolder` for
    // its generated configuration. Needs root: `skipReason` says so when it cannot run here.
    // `writable`: anonymous uploads (with REST, overwriting), MKD, DELE, RMD and renames in folders
    // the ftp user may write, and TYPE A converting line ends both ways.
    static QString startVsftpd(PeerProcess &process, const QString &address, const QString &folder,
                               const QString &configFolder, quint16 *port, QString *skipReason,
                               bool writable = false);

    static constexpr const char *PYTHON = "/usr/bin/python3";
    static constexpr const char *VSFTPD = "/usr/sbin/vsftpd";
};
