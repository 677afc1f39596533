#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

#include <QObject>
#include <QString>

#include "CancelEvent.h"
#include "IdTrivialFTPBase.h"
#include "TPeerInfo.h"
#include "UdpListener.h"

class QIODevice;
class TIdTFTPServerThread;

namespace Tftp {
class IncomingFile;
class Packet;
}

// The TFTP server engine: listens on one UDP port, answers read and write requests for files beneath
// BaseFolder, and runs each accepted transfer on a thread and a socket of its own (at most
// MaxTransfers at once; a repeated request from a client whose transfer is under way is dropped).
// Every refused request is told to OnStatus. The request events (OnReadFile, OnWriteFile, OnStatus)
// run on the listener thread; OnTransferComplete
// runs on the thread that owns the server (the user-interface thread), posted there, never waited
// for. Deactivating or destroying the server stops the listener, ends the transfers and joins them.
class TIdTrivialFTPServer : public QObject {
    Q_OBJECT

public:
    using TAccessFileEvent = std::function<void(TIdTrivialFTPServer &sender, QString &fileName, const TPeerInfo &peerInfo,
                                                bool &grantAccess, QIODevice *&stream, bool &freeStreamOnComplete)>;
    using TTransferCompleteEvent = std::function<void(TIdTrivialFTPServer &sender, bool success, const TPeerInfo &peerInfo,
                                                      QIODevice *stream, bool writeOperation)>;
    using TStatusEvent = std::function<void(TIdTrivialFTPServer &sender, const QString &text)>;

    explicit TIdTrivialFTPServer(QObject *parent = nullptr);
    ~TIdTrivialFTPServer() override;

    // The settings and events below are read by the listener and transfer threads: they are fixed
    // while the server is active, and each setter refuses a change then (returns false).
    int DefaultPort() const { return m_defaultPort; } // 0: a port the system picks (tests)
    bool setDefaultPort(int port) { return change(m_defaultPort, port); }
    QString BindAddress() const { return m_bindAddress; } // dotted; "0.0.0.0" for every interface
    bool setBindAddress(const QString &address) { return change(m_bindAddress, address); }
    int BufferSize() const { return m_bufferSize; } // the largest request datagram taken in
    bool setBufferSize(int bytes) { return change(m_bufferSize, bytes); }
    int TransferTimeout() const { return m_transferTimeout; } // ms, one wait for a client
    bool setTransferTimeout(int ms) { return change(m_transferTimeout, ms); }
    int MaxTransfers() const { return m_maxTransfers; }
    bool setMaxTransfers(int count) { return change(m_maxTransfers, count); }
    bool setOnReadFile(TAccessFileEvent event) { return change(m_onReadFile, std::move(event)); }
    bool setOnWriteFile(TAccessFileEvent event) { return change(m_onWriteFile, std::move(event)); }
    bool setOnStatus(TStatusEvent event) { return change(m_onStatus, std::move(event)); }
    // Runs on the owner's thread only, so it may change at any time.
    void setOnTransferComplete(TTransferCompleteEvent event) { m_onTransferComplete = std::move(event); }

    QString BaseFolder() const; // may change while the server runs
    void setBaseFolder(const QString &folder);

    bool Active() const { return m_listener.isListening(); }
    // False with errorString() when the port cannot be had or this kernel cannot serve safely.
    bool setActive(bool active);
    QString errorString() const { return m_error; }
    std::uint16_t boundPort() const { return m_listener.localEndpoint().port; }
    int transferCount() const; // transfers still running

    // "octet" and "binary" are octet, "netascii" is netascii, without regard to case; anything else
    // throws EIdTFTPIllegalOperation.
    static TIdTFTPMode ParseModeText(const QString &text);

protected:
    void HandleRequest(const QByteArray &datagram, const UdpEndpoint &from, UdpSocket &socket);
    // `path` is the file beneath the base folder that the events see; `requested` the name the client
    // sent, the only one its error answers name (the server's folders are no business of clients).
    void HandleReadRequest(const QString &path, const QString &requested, TIdTFTPMode mode, const TPeerInfo &peerInfo,
                           int requestedBlockSize);
    void HandleWriteRequest(const QString &path, const QString &requested, TIdTFTPMode mode, const TPeerInfo &peerInfo,
                            int requestedBlockSize);
    void ReportTransferComplete(bool success, const TPeerInfo &peerInfo, QIODevice *stream, bool writeOperation);

private:
    friend class TIdTFTPServerThread;

    struct Access {
        QString fileName;
        bool grantAccess = true;
        QIODevice *stream = nullptr;
        bool freeStreamOnComplete = true;
    };

    template <class T, class V>
    bool change(T &setting, V &&value)
    {
        if (Active())
            return false;
        setting = std::forward<V>(value);
        return true;
    }
    void stop();
    void status(const QString &text);
    void takeRequest(const Tftp::Packet &packet, int size, const UdpEndpoint &from);
    static int requestedBlockSizeOf(const Tftp::Packet &packet); // 0: no "blksize" option
    Access askAccess(const TAccessFileEvent &event, const QString &path, const QString &requested, const TPeerInfo &peerInfo);
    QByteArray relativeAfterEvent(const QString &fileName, const QString &requested) const;
    void reapFinished();
    bool transferActiveFor(const UdpEndpoint &peer) const;
    void startTransfer(bool write, TIdTFTPMode mode, const TPeerInfo &peerInfo, int requestedBlockSize,
                       const Access &access, int readFd, std::unique_ptr<Tftp::IncomingFile> incoming);
    std::uint32_t bindAddress() const { return m_bindNumeric; }
    const CancelEvent &cancelEvent() const { return m_cancel; }

    int m_defaultPort = Tftp::DEFAULT_PORT;
    QString m_bindAddress = QStringLiteral("0.0.0.0");
    std::uint32_t m_bindNumeric = 0;
    int m_bufferSize = 8192;
    int m_transferTimeout = 1500;
    int m_maxTransfers = 100;
    TAccessFileEvent m_onReadFile;
    TAccessFileEvent m_onWriteFile;
    TStatusEvent m_onStatus;
    TTransferCompleteEvent m_onTransferComplete;
    mutable std::mutex m_folderMutex;
    QString m_baseFolder;
    UdpListener m_listener;
    CancelEvent m_cancel;
    mutable std::mutex m_transfersMutex;
    std::list<std::unique_ptr<TIdTFTPServerThread>> m_transfers;
    QString m_error;
    bool m_requestLogged = false; // listener thread: the request in hand has had its status line
};
