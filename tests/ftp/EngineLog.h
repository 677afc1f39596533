#pragma once

#include <ostream>

#include <QObject>
#include <QStringList>

#include <QCoro/QCoroTask>

#include "FtpEngine.h"
#include "TcpSocket.h"

// An engine whose waits end within seconds, so that a script the engine does not follow fails the
// test at once instead of at the settings' two minutes.
struct TestEngine : FtpEngine {
    TestEngine() { setTimeouts(10, 10, 10); }
};

// Records what an engine reports: its log lines, alerts and closed connections.
struct EngineLog {
    QStringList lines;
    int alerts = 0;
    QList<int> closed;

    explicit EngineLog(FtpEngine &engine)
    {
        QObject::connect(&engine, &FtpEngine::logLine, [this](const QString &line) { lines << line; });
        QObject::connect(&engine, &FtpEngine::alert, [this] { ++alerts; });
        QObject::connect(&engine, &FtpEngine::connectionClosed, [this](int socket) { closed << socket; });
    }
    // The lines logged since the last call.
    QStringList take()
    {
        const QStringList taken = lines;
        lines.clear();
        return taken;
    }
};

// Everything a data connection brings until the server closes it.
inline QByteArray readUntilClosed(FtpEngine &engine, int data)
{
    QByteArray bytes;
    char buffer[4096];
    while (QCoro::waitFor(engine.EsperaWSAList(data, SocketEvent::Read)) == 1) {
        const qint64 count = TcpSocket::receive(data, buffer, sizeof buffer);
        if (count <= 0)
            break;
        bytes.append(buffer, int(count));
    }
    return bytes;
}

// Readable QString output in test failures.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '{';
    for (const QString &text : list)
        *out << "\n  \"" << text.toStdString() << '"';
    *out << " }";
}
