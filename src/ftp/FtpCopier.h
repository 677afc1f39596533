#pragma once

#include <functional>
#include <map>
#include <memory>

#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include "FtpPlace.h"
#include "FtpTransfer.h"

class FtpClipboard;
class FtpEngine;
class FtpRemover;
struct ListingEntry;

// Copies files and folder trees from a source place to a destination folder, by the two places'
// kinds: local to local through the file system, local to server by upload, server to local by
// download, server to server through a temporary file in TEMP (download, then upload), with the
// retries of the settings. Paste, every drag and drop and the command line all go through here.
// Knows no widget: its questions (replace a file? continue into a folder that exists?) are requests
// the caller answers, its progress the transfer's signals and its own; log lines go through the
// engine.
//
// A copy is Completed only when every part of it was: a listing or enumeration that failed, a line
// of a listing not understood, a declined question, a name refused, a transfer that failed after its
// retries all leave it NotCompleted, and a move then deletes nothing of its source. A local file
// that replaces another is written beside it and renamed over it only once whole. Names a server
// lists become local paths only after the local-name check and are sent back only when they are
// plain names; recursion stops at MAX_DEPTH levels.
class FtpCopier : public QObject {
    Q_OBJECT

public:
    enum class Outcome { Completed, NotCompleted, Cancelled };
    using Question = std::function<QCoro::Task<bool>(QString text)>;

    struct Options {
        int uploadRetries = 0;   // RxRT
        int downloadRetries = 0; // TxRT
        FtpTransfer::Mode mode = FtpTransfer::Mode::Binary;
        int packetLength = FtpTransfer::DEFAULT_PACKET_LENGTH;
        QString tempFolder; // where server-to-server copies pass; the program folder's TEMP
    };

    FtpCopier(FtpEngine &engine, FtpRemover &remover, QObject *parent = nullptr);
    ~FtpCopier() override;

    void setOptions(const Options &options);
    // Unset, both are answered No.
    void setReplaceRequest(Question request) { m_askReplace = std::move(request); }
    void setContinueRequest(Question request) { m_askContinue = std::move(request); }
    FtpTransfer &transfer() { return *m_transfer; }

    // CopiarA and CopiarDirectoriA: a file, or a folder ("/" at its end) with its tree, into the
    // destination folder under its own name.
    QCoro::Task<Outcome> copy(FtpPlace source, FtpPlace destinationFolder);
    // Copy, then the source is deleted only when its copy completed; Completed when both were done.
    QCoro::Task<Outcome> move(FtpPlace source, FtpPlace destinationFolder);
    // Paste: every entry of the clipboard in turn (a Cut moves them), until an Abort. An entry whose
    // connection is no longer the recorded one fails without a byte sent. One outcome per entry.
    QCoro::Task<QList<Outcome>> paste(FtpClipboard clipboard, FtpPlace destinationFolder);

    static constexpr int MAX_DEPTH = 32;

signals:
    void totalGrown(int steps);         // entries found that the total gauge should count
    void stepDone();                    // one entry copied or deleted: IncrementarTotalGauge
    void refused(const QString &text);  // a message for the user (the alert goes with it)

private:
    QCoro::Task<Outcome> copyEntry(FtpPlace source, FtpPlace destinationFolder, int depth);
    QCoro::Task<Outcome> copyFolder(FtpPlace source, FtpPlace target, int depth);
    QCoro::Task<Outcome> copyFile(FtpPlace source, FtpPlace destinationFolder);
    QCoro::Task<std::optional<QList<FtpPlace>>> listFolder(FtpPlace folder, bool *whole);
    QCoro::Task<Outcome> prepareFolder(FtpPlace target);
    QCoro::Task<Outcome> copyLocal(QString source, QString target);
    QCoro::Task<Outcome> upload(QString local, FtpPlace target);
    QCoro::Task<Outcome> download(FtpPlace source, QString target);
    QCoro::Task<Outcome> downloadInto(FtpPlace source, QString local);
    QCoro::Task<Outcome> serverToServer(FtpPlace source, FtpPlace target);
    QCoro::Task<FtpTransfer::Outcome> transferWithRetries(bool upload, int socket, QString local, QByteArray remote,
                                                          QString address);
    QCoro::Task<bool> ask(const Question &request, QString text);
    bool refuseInsideItself(const FtpPlace &source, const FtpPlace &destinationFolder);
    bool inItsOwnFolder(const FtpPlace &source, const FtpPlace &destinationFolder);
    Outcome cancelledOr(Outcome outcome) const;
    void log(const QString &line);

    FtpEngine &m_engine;
    FtpRemover &m_remover;
    std::unique_ptr<FtpTransfer> m_transfer;
    Options m_options;
    Question m_askReplace;
    Question m_askContinue;
    std::map<int, char> m_types; // the type each server is in, since the operation began
};
