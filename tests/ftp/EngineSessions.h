#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include "FtpEngine.h"
#include "ScriptedFtpPeer.h"

// Connects the engine to a scripted peer on 127.0.0.1 and reads the greeting; the socket, or -1.
inline int connectAndGreet(FtpEngine &engine, ScriptedFtpPeer &peer)
{
    const quint16 port = peer.start();
    const FtpEngine::Connection connection = QCoro::waitFor(engine.ConnectarAServidor("127.0.0.1", port));
    FtpReply greeting;
    if (!connection.ok() || !QCoro::waitFor(engine.LlegirResposta(connection.socket, greeting)))
        return -1;
    return connection.socket;
}

// Logs in to a real server with USER and PASS; the socket, or -1.
inline int logIn(FtpEngine &engine, quint16 port, const QString &host, const QByteArray &user, const QByteArray &password)
{
    const FtpEngine::Connection connection = QCoro::waitFor(engine.ConnectarAServidor(host, port));
    FtpReply reply;
    if (!connection.ok() || !QCoro::waitFor(engine.LlegirResposta(connection.socket, reply)) || !reply.is('2'))
        return -1;
    if (!QCoro::waitFor(engine.exchange(connection.socket, "USER " + user, reply)))
        return -1;
    if (reply.is('3') && !QCoro::waitFor(engine.exchange(connection.socket, "PASS " + password, reply)))
        return -1;
    return reply.is('2') ? connection.socket : -1;
}
