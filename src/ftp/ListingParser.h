#pragma once

#include <optional>

#include <QByteArray>
#include <QList>

#include "ListingEntry.h"

// Turns the text of a LIST transfer into entries. Two line forms are understood: DOS (IIS and the
// like: the line starts with a digit; date, time, "<DIR>" or size, name) and UNIX (ls -l: ten
// attribute characters, link count, owner, group, size, three date fields, name). Names keep every
// byte, inner and trailing blanks too.
//
// Peer input is never trusted: a line that fits neither form, or whose name could not be sent back
// in a command or used as a path (CR, LF, NUL, '/'), gives no entry and is reported in `rejected`;
// the other lines are still read. "." and "..", blank lines and the "total" header are skipped
// quietly. Fed by the FTP window, its search dialog and the recursive copy; knows no widget.
class ListingParser {
public:
    struct Result {
        QList<ListingEntry> entries;
        QList<QByteArray> rejected; // lines that gave no entry and are no header, blank line or dot
    };

    // The lines of a listing. CR LF, a lone LF and a lone CR each end a line: servers that send
    // LF alone are common, and a listing read as one line would lose every entry.
    static QList<QByteArray> lines(const QByteArray &listing);

    // Every line of a listing, in order. An empty line in the middle ends nothing.
    static Result parse(const QByteArray &listing);

    // One line without its line end; no entry for a skipped or rejected line.
    static std::optional<ListingEntry> parseLine(const QByteArray &line);

private:
    enum class Outcome { Entry, Skipped, Rejected };
    static Outcome read(const QByteArray &line, ListingEntry &entry);
    static Outcome readDos(const QByteArray &line, ListingEntry &entry);
    static Outcome readUnix(const QByteArray &line, ListingEntry &entry);
    static Outcome checkName(ListingEntry &entry);
};
