#pragma once

#include <QStringList>

#include "ScriptedFtpPeer.h"

// Script pieces the FTP window tests share.

// One LIST exchange of a folder the window opens, its data connection from `from` with `payload`,
// then the CWD that follows it.
inline ScriptedFtpPeer &listing(ScriptedFtpPeer &peer, const QString &from, const QByteArray &payload)
{
    return peer.expect().send("200 PORT ok\r\n")
        .expect().send("200 Type set to A\r\n")
        .expect().send("150 Here comes the listing\r\n")
        .connectData(from, payload)
        .send("226 Transfer complete\r\n")
        .expect().send("250 CWD ok\r\n");
}

// What the peer received, with PORT's changing numbers left out.
inline QStringList commands(const ScriptedFtpPeer &peer)
{
    QStringList lines = peer.received();
    for (QString &line : lines) {
        if (line.startsWith("PORT "))
            line = "PORT";
    }
    return lines;
}

