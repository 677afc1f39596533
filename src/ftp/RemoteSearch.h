#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include "SearchName.h"

class FtpEngine;
struct ListingEntry;

// Looks for a file by name in a server folder and every folder below it, listing folder after
// folder over one control connection of an FtpEngine (FtpListing::FindLIST). Hits come as full
// server paths (bytes, as the server listed them), in the order a depth-first walk meets them.
//
// A folder that cannot be listed is skipped and named in the result; the walk goes on. A cancel, a
// time-out or a lost connection ends it: the hits found so far stay. Names were checked by the
// listing parser (no "/", CR, LF or NUL; "." and ".." skipped) before they become folder paths,
// and the walk goes no deeper than MAX_DEPTH levels, so a server folder that lists itself ends.
class RemoteSearch : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        Completed,      // every folder was walked, or skipped as named in `skipped`
        Cancelled,      // cancel()
        StartFailed,    // the folder searched could not be listed
        ConnectionLost, // the connection closed or timed out on the way
    };
    struct Result {
        Outcome outcome = Outcome::Completed;
        QList<QByteArray> skipped; // folders that could not be listed, or lie deeper than MAX_DEPTH
        QString error;             // for StartFailed and ConnectionLost, ready to show
    };

    static constexpr int MAX_DEPTH = 32;

    explicit RemoteSearch(FtpEngine &engine, QObject *parent = nullptr);

    // `folder` ends with "/". Clears the engine's cancel first: the search is new user work.
    QCoro::Task<Result> run(int socket, QByteArray folder, QString name);
    void cancel();

    // One listing line as a name and a kind character (the first attribute character in small
    // letters: 'd' folder, 'l' link, '-' file); false for a line that names no entry.
    static bool RetornaNomRemot(const QByteArray &line, QByteArray &name, char &kind);

signals:
    void found(const QByteArray &path);
    void searching(const QByteArray &folder); // the folder being listed

private:
    QCoro::Task<bool> walk(int socket, QByteArray folder, int depth);
    bool connectionGone(int socket) const;

    FtpEngine &m_engine;
    SearchName m_name {QString()};
    Result m_result;
    bool m_cancelled = false;
};
