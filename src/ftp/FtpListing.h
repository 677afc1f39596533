#pragma once

#include <functional>

#include <QByteArray>
#include <QList>

#include <QCoro/QCoroTask>

#include "ListingEntry.h"

class FtpEngine;

// The LIST exchange of one remote folder over an active-mode data connection: PORT, TYPE A,
// "LIST " + folder, the server's data connection (only the server may connect), everything it sends
// until it closes, then the closing reply, read whole. Knows no widget: the window fills its views
// from the entries.
//
// A listing counts only when the server confirmed it with a '2' reply: a cut-off transfer, a cancel,
// a time-out or a close gives no entries, so the views keep what they showed before.
class FtpListing {
public:
    enum class Status {
        Listed,    // entries hold the whole listing
        Refused,   // the server answered LIST (or PORT) with a refusal
        Failed,    // no data connection, a receive error, or a transfer the server did not confirm
        Cancelled, // Abort, a time-out, or the server closed the control connection
    };
    struct Result {
        Status status = Status::Failed;
        QList<ListingEntry> entries;
        QByteArray raw; // the listing as received, even when it was cut off (not by listInto)
        int rejected = 0; // lines that gave no entry (logged); a recursive copy or delete is then not whole
    };

    explicit FtpListing(FtpEngine &engine) : m_engine(engine) {}

    // A listing larger than this is refused (a server that never stops sending must not exhaust
    // memory): room for several million entries.
    static constexpr qint64 MAX_BYTES = 512LL * 1024 * 1024;
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }

    QCoro::Task<Result> list(int socket, QByteArray folder);
    // As list(), for a caller that parses the listing into a store of its own: `received` is given
    // each piece as it comes (on this thread, to be copied), and the result holds neither entries
    // nor the raw listing, so a big listing is never held twice.
    using Received = std::function<void(const char *bytes, qsizetype count)>;
    QCoro::Task<Result> listInto(int socket, QByteArray folder, Received received);
    // The listing of a folder for the recursive copy and delete: the same exchange, with no drain and
    // no TYPE first. Its entries (kind and name bytes) take the place of the "kind name;" text, which
    // would cut a name holding ";" in two.
    QCoro::Task<Result> FindLIST(int socket, QByteArray path);

private:
    QCoro::Task<Result> exchange(int socket, QByteArray folder, bool selectType, Received received);
    QCoro::Task<Status> receive(int data, QByteArray &listing, bool keep, Received received);
    Status ended(Status status, const QByteArray &folder);

    FtpEngine &m_engine;
    qint64 m_maxBytes = MAX_BYTES;
};
