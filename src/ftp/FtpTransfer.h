#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include "RestFile.h"

class FtpAscii;
class FtpEngine;
class FtpReply;
class QFile;

// One file up (STOR) or down (RETR) over an active-mode data connection of an FtpEngine, in the
// type the last SeleccionaTYPE chose, with resume records (RestFile) for a transfer that breaks off.
// It knows no widget: progress goes out through signals, questions about existing files are
// requests the caller answers, log lines go through the engine's log. Abort is the engine's.
//
// What it never trusts: a size the server announces (SIZE, the count in the 150 reply) ends no
// download, which runs until the server closes the data connection and counts only when the final
// reply begins with '2' and, in TYPE I, nothing announced is missing; a resumed download asks SIZE
// and starts over when the local file is the longer; a resumed upload starts where SIZE says the server's copy ends, never where
// this side stopped sending; a REST the server refuses sends the file from its start in the same
// attempt. The local file of a download is truncated only once the server has accepted RETR. A data
// connection that goes quiet ends after RxTOut (download) or TxTOut (upload) of silence.
//
// TYPE A converts line ends (FtpAscii) and offers no resume: offsets differ between the two sides.
class FtpTransfer : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        Transferred,
        Declined,  // the user chose not to transfer (or not to replace): no retry, but not done either
        Failed,    // a retry may help
        Cancelled, // Abort, a time-out or the server closing: no retry
    };
    enum class ResumeChoice { Resume = 1, TransferAll = 2, DontTransfer = 3 }; // TSmartfrm's
    enum class Mode { Ascii, Binary, Auto };                                     // the type buttons

    // The questions. A request gets the path the user knows (the destination of an upload on the
    // server, the local file of a download). Unset: resume, and replace.
    using SmartResumeRequest = std::function<QCoro::Task<ResumeChoice>(QString path)>;
    using ReplaceRequest = std::function<QCoro::Task<bool>(QString path)>;

    explicit FtpTransfer(FtpEngine &engine, QObject *parent = nullptr);
    ~FtpTransfer() override;

    // PacketLength: the block of the transfer; each send or receive takes whole blocks, as many as
    // fit in BATCH_BYTES. Below 1: the default 4096.
    void setPacketLength(int bytes);
    int packetLength() const { return m_packetLength; }
    void setSmartResumeRequest(SmartResumeRequest request) { m_askResume = std::move(request); }
    void setReplaceRequest(ReplaceRequest request) { m_askReplace = std::move(request); }
    // Without a record, resume from what is already there: the local file of a download, the
    // server's copy (SIZE) of an upload.
    void setResumeFromPartial(bool on) { m_resumeFromPartial = on; }
    // Off: no REST probe, no record looked up, taken or written; every file goes from its start (the
    // multi-host upload, whose records would stand for the FTP window's transfers; the copy routines,
    // whose local side may be a temporary file that is gone afterwards).
    void setResumeRecords(bool on) { m_resumeRecords = on; }

    // SeleccionaTYPE: TYPE A or TYPE I by the mode (Auto: A for .txt, .htm and .html).
    static char typeFor(Mode mode, const QString &fileName);
    QCoro::Task<> SeleccionaTYPE(int socket, Mode mode, QString fileName);
    char type() const { return m_type; }

    QCoro::Task<Outcome> fesPUT(int socket, QString localPath, QByteArray remotePath, QString serverAddress);
    QCoro::Task<Outcome> fesGET(int socket, QByteArray remotePath, QString localPath, QString serverAddress);

    // EstaEnRESTFile: "REST 0", then the record for these places (consumed, old ones purged).
    struct ResumePoint {
        bool serverResumes = false;
        qint64 marker = 0;
    };
    QCoro::Task<ResumePoint> EstaEnRESTFile(int socket, QString serverAddress, QString source, QString destination);

    // The live line and the statistics lines for `bytes` in `ms` milliseconds.
    static QString liveLineText(qint64 bytes, qint64 ms);
    static QStringList statisticsLines(qint64 size, qint64 ms);

    static constexpr int DEFAULT_PACKET_LENGTH = 4096;
    static constexpr int BATCH_BYTES = 256 * 1024; // what one send or receive asks the system for
    static constexpr int REPORT_INTERVAL_MS = 100;

signals:
    void fileStarted(qint64 size, qint64 offset); // the data phase begins: ActivarFileGauge
    void progress(qint64 done, qint64 size);      // every 100 ms at most, and once at the end
    void liveLine(const QString &line);           // the log line rewritten in place
    void liveLineDone(bool keep);                 // it stays in the log (true) or goes
    void fileFinished();                          // a data phase ended: IncrementarTotalGauge

private:
    enum class Phase { Done, Failed, Cancelled, LocalError };
    struct Attempt {
        bool download = false;
        int control = -1;
        QString local;
        QByteArray remote;
        QString source;      // of the resume record
        QString destination; // of the resume record
        qint64 offset = 0;
        qint64 size = 0;      // the whole file, resumed part included (a download's as announced)
        qint64 announced = 0; // the count of the '1' reply, 0 when it names none
        qint64 serverSize = 0; // SIZE's answer before a resumed download, 0 when not asked or not told
        std::unique_ptr<QFile> file;
        bool created = false; // this call created the local file
        int listening = -1;
        int data = -1;
        bool dataPhase = false;
    };

    bool resumable() const { return m_type == 'I' && m_resumeRecords; }
    static QString peerOf(int socket);
    // EscriuRESTfile: one record keyed by the server's address; logs a failed write.
    bool EscriuRESTfile(const QString &ip, const QString &source, const QString &destination, qint64 marker);
    int batchLength() const;
    void log(const QString &line);
    QCoro::Task<ResumeChoice> askResume(QString path);
    QCoro::Task<std::optional<ResumePoint>> startTransfer(int socket, QString serverAddress, QString source,
                                                          QString destination);
    QCoro::Task<std::optional<qint64>> askAboutRecord(QString path, RestFile::Record record);
    QCoro::Task<bool> askReplace(QString path);
    QCoro::Task<std::optional<qint64>> serverSize(int socket, QByteArray remote);
    QCoro::Task<qint64> localResumePoint(Attempt &attempt);
    bool cutShort(const Attempt &attempt);
    QCoro::Task<qint64> remoteResumePoint(int socket, QByteArray remote, qint64 marker, qint64 localSize);
    QCoro::Task<bool> openDataConnection(Attempt &attempt, QByteArray command, const char *errorLine);
    QCoro::Task<bool> sendBlock(int data, QByteArray block, qint64 *handed);
    QCoro::Task<Phase> sendFile(Attempt &attempt);
    QCoro::Task<Phase> receiveFile(Attempt &attempt);
    QCoro::Task<bool> breathe(int data, bool writing);
    bool writeLocal(Attempt &attempt, const QByteArray &bytes);
    Phase closeDownload(Attempt &attempt);
    QCoro::Task<Outcome> finish(Attempt &attempt, Phase phase, const char *errorLine);
    QCoro::Task<> readPendingReply(int socket);
    Outcome ended(Attempt &attempt);
    void succeeded(const Attempt &attempt);
    void writeRecord(const Attempt &attempt);
    void startDataPhase(Attempt &attempt);
    void counted(qint64 bytes);
    void report();
    std::function<void(const QString &)> logger();

    FtpEngine &m_engine;
    int m_packetLength = DEFAULT_PACKET_LENGTH;
    char m_type = 'A'; // the session's type after login
    bool m_resumeFromPartial = false;
    bool m_resumeRecords = true;
    SmartResumeRequest m_askResume;
    ReplaceRequest m_askReplace;
    std::optional<RestFile::Record> m_taken; // the record this attempt resumes from
    QString m_peer;                          // the server's address when the transfer began
    std::unique_ptr<FtpAscii> m_ascii;
    QElapsedTimer m_clock;     // since the call began, questions included
    QElapsedTimer m_sinceReport;
    QElapsedTimer m_sinceBreath;
    qint64 m_done = 0;
    qint64 m_size = 0;
};
