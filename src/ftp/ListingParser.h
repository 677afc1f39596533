#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

#include "ListingEntry.h"

// Turns the bytes of a LIST transfer into entries. Two line forms are understood: DOS (IIS and the
// like: the line starts with a digit; date, time, "<DIR>" or size, name) and UNIX (ls -l and its
// many relatives: attribute text, then link count, owner and group in whatever shape the server
// keeps them, size, a date in one of the shapes servers write, name).
//
// Peer input is never trusted, and a wrong row is worse than none, because its name is what CWD,
// DELE and RMD later send: a line gives an entry only when it is understood; every other line is
// reported in `rejected` with its reason, and the other lines are still read. A name keeps every
// byte, its leading and trailing blanks and tabs too. "." and "..", blank lines and the "total"
// header are skipped quietly. Fed by the FTP window, its search dialog and the recursive copy;
// knows no widget.
class ListingParser {
public:
    struct Rejection {
        QByteArray line;
        QString reason; // ready to show after the line, e.g. "not a UNIX or DOS listing line"
    };
    struct Result {
        QList<ListingEntry> entries;
        QList<Rejection> rejected; // lines that gave no entry and are no header, blank line or dot
    };

    // The lines of a listing: a line ends at LF, with the CR before it dropped. A CR elsewhere is
    // part of the line's text, so "cr<CR>DELE x" stays one line and its name is refused, rather
    // than giving a row "cr" the server does not have.
    static QList<QByteArray> lines(const QByteArray &listing);

    // Every line of a listing, in order. An empty line in the middle ends nothing.
    static Result parse(const QByteArray &listing);
    // The same, each entry handed to `take` as it is read (to be moved away), the rejected lines
    // added to `rejected`: no list of entries is built.
    static void parse(const QByteArray &listing, const std::function<void(ListingEntry &)> &take,
                      QList<Rejection> &rejected);

    // One line without its line end; no entry for a skipped or rejected line.
    static std::optional<ListingEntry> parseLine(const QByteArray &line);

private:
    enum class Outcome { Entry, Skipped, Rejected };
    static Outcome read(const QByteArray &line, ListingEntry &entry, QString &reason);
    static Outcome checkName(ListingEntry &entry, QString &reason);
};
