#pragma once

#include <memory>
#include <thread>

#include <QMetaType>
#include <QObject>
#include <QString>

#include "IdTrivialFTP.h"

namespace Tftp {

// The TFTP client engine on a thread of its own, so that a window stays responsive while a file
// moves: Download and Upload start one transfer and return at once. Progress (work) comes at most
// every PROGRESS_INTERVAL_MS and the end (workEnd, with the outcome) once, both as queued signals on
// the thread that owns this object; the worker has stopped by the time workEnd arrives. Each
// transfer has an engine of its own, so a cancel never outlives its transfer. Destroying the object
// cancels and joins. Everything but the signals belongs to the owner's thread.
class BackgroundClient : public QObject {
    Q_OBJECT

public:
    struct Outcome {
        bool download = false; // else an upload
        bool success = false;
        bool cancelled = false;
        QString error; // the engine's failure text, ready to show
        qint64 bytes = 0;
    };

    static constexpr int PROGRESS_INTERVAL_MS = 100; // at most ten redraws a second

    explicit BackgroundClient(QObject *parent = nullptr);
    ~BackgroundClient() override;

    // The engine's settings, taken when a transfer starts.
    QString Host() const { return m_host; }
    void setHost(const QString &host) { m_host = host; }
    int Port() const { return m_port; }
    void setPort(int port) { m_port = port; }
    int ReceiveTimeout() const { return m_receiveTimeout; }
    void setReceiveTimeout(int ms) { m_receiveTimeout = ms; }
    int BufferSize() const { return m_bufferSize; } // kept, as the engine keeps it; transfers ignore it
    void setBufferSize(int bytes) { m_bufferSize = bytes; }
    int RequestedBlockSize() const { return m_requestedBlockSize; }
    void setRequestedBlockSize(int bytes) { m_requestedBlockSize = bytes; }
    TIdTFTPMode TransferMode() const { return m_transferMode; }
    void setTransferMode(TIdTFTPMode mode) { m_transferMode = mode; }

    // False (and nothing starts) while a transfer is under way.
    bool Download(const QString &serverFile, const QString &localFile);
    bool Upload(const QString &localFile, const QString &serverFile);
    void Cancel();
    bool busy() const { return m_busy; }

signals:
    void work(qint64 bytes);
    void workEnd(const Tftp::BackgroundClient::Outcome &outcome);

private:
    bool start(bool download, const QString &serverFile, const QString &localFile);
    Outcome transfer(bool download, const QString &serverFile, const QString &localFile);
    void finish(const Outcome &outcome);

    QString m_host;
    int m_port = DEFAULT_PORT;
    int m_receiveTimeout = 4000;
    int m_bufferSize = DEFAULT_BLOCK_SIZE + HEADER_SIZE;
    int m_requestedBlockSize = 1500;
    TIdTFTPMode m_transferMode = TIdTFTPMode::tfOctet;
    std::unique_ptr<TIdTrivialFTP> m_engine; // the worker's alone while busy, but for Cancel()
    bool m_busy = false;
    std::thread m_thread;
};

} // namespace Tftp

Q_DECLARE_METATYPE(Tftp::BackgroundClient::Outcome)
