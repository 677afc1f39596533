#pragma once

#include <functional>

#include <QByteArray>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include "FtpPlace.h"

class FtpEngine;

// Deletes and renames entries of a local folder or of a server folder (DELE, RMD, RNFR/RNTO), whole
// folder trees included: the recursive delete of a server folder tries RMD first and lists the
// folder (FindLIST) only when that fails, reading each listing whole before any command for its
// entries. Knows no widget: its one question (delete a read-only file?) is a request the caller
// answers; log lines go through the engine's log.
//
// What it never does: follow a link into its target (a link goes as itself), delete "/", a mount
// root, a server's root or a connection's login folder, send a listed name that is no plain name,
// or go deeper than MAX_DEPTH levels. A read-only local file inside a folder tree stays, logged,
// and so does its folder. A folder whose listing failed is not emptied.
class FtpRemover : public QObject {
    Q_OBJECT

public:
    using Question = std::function<QCoro::Task<bool>(QString text)>;

    explicit FtpRemover(FtpEngine &engine, QObject *parent = nullptr);

    // Asked before a read-only local file named by the caller is deleted. Unset: it stays.
    void setReadOnlyRequest(Question request) { m_askReadOnly = std::move(request); }
    // The login folder of a connection: never deleted as a whole, by any window of the process (a
    // Paste may use another window's connection). Socket handles are never reused.
    static void protectFolder(int socket, const QString &folder);
    static bool isProtected(const FtpPlace &folder);

    // A file or a folder tree. True when it is gone.
    QCoro::Task<bool> remove(FtpPlace entry);
    // EsborrarDirectoriRemot: a server folder ("/" at its end) with everything in it.
    QCoro::Task<bool> EsborrarDirectoriRemot(int socket, QByteArray path, int depth = 0);

    // A file or folder renamed within its folder; a name that is taken is never replaced, and a name
    // that is empty, "." or "..", or holds "/" (or CR, LF, NUL) is refused. True when renamed.
    QCoro::Task<bool> rename(FtpPlace entry, QString newName);
    static bool isValidName(const QString &name);

    static constexpr int MAX_DEPTH = 32;

private:
    QCoro::Task<bool> removeLocalFile(QString path);
    QCoro::Task<bool> removeLocalFolder(QString path);
    QCoro::Task<bool> deleteListedEntries(int socket, QByteArray path, int depth);
    QCoro::Task<bool> remoteNameTaken(int socket, QByteArray folder, QByteArray name, bool *known);
    bool refuseFolder(const FtpPlace &folder);
    void log(const QString &line);

    FtpEngine &m_engine;
    Question m_askReadOnly;
};
