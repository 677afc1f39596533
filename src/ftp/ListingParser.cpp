#include "ListingParser.h"

#include <limits>

namespace {

struct Field {
    int begin = 0;
    int end = 0;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

int skipBlanks(const QByteArray &line, int pos)
{
    while (pos < line.size() && isBlank(line.at(pos)))
        ++pos;
    return pos;
}

// Up to `count` blank-separated fields from `pos`; `rest` is where the text after them starts.
QList<Field> takeFields(const QByteArray &line, int pos, int count, int &rest)
{
    QList<Field> fields;
    pos = skipBlanks(line, pos);
    while (fields.size() < count && pos < line.size()) {
        Field f{pos, pos};
        while (f.end < line.size() && !isBlank(line.at(f.end)))
            ++f.end;
        fields.append(f);
        pos = skipBlanks(line, f.end);
    }
    rest = pos;
    return fields;
}

QByteArray text(const QByteArray &line, Field from, Field to)
{
    return line.mid(from.begin, to.end - from.begin);
}

// The value of a decimal field, -1 when it is none. Sizes past 4 GiB are common; a field too long
// for 63 bits keeps its text and gets no value rather than a wrapped one.
std::optional<qint64> number(const QByteArray &field, bool allowCommas)
{
    if (field.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    bool fits = true;
    bool digits = false;
    for (char c : field) {
        if (allowCommas && c == ',')
            continue;
        if (c < '0' || c > '9')
            return std::nullopt;
        digits = true;
        const int d = c - '0';
        if (value > (std::numeric_limits<qint64>::max() - d) / 10)
            fits = false;
        else
            value = value * 10 + d;
    }
    if (!digits)
        return std::nullopt;
    return fits ? value : -1;
}

bool isNumber(const QByteArray &field)
{
    return number(field, false).has_value();
}

} // namespace

QList<QByteArray> ListingParser::lines(const QByteArray &listing)
{
    QList<QByteArray> result;
    int start = 0;
    for (int i = 0; i < listing.size(); ++i) {
        const char c = listing.at(i);
        if (c != '\r' && c != '\n')
            continue;
        result.append(listing.mid(start, i - start));
        if (c == '\r' && i + 1 < listing.size() && listing.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < listing.size())
        result.append(listing.mid(start));
    return result;
}

ListingParser::Result ListingParser::parse(const QByteArray &listing)
{
    Result result;
    for (const QByteArray &line : lines(listing)) {
        ListingEntry entry;
        switch (read(line, entry)) {
        case Outcome::Entry: result.entries.append(entry); break;
        case Outcome::Rejected: result.rejected.append(line); break;
        case Outcome::Skipped: break;
        }
    }
    return result;
}

std::optional<ListingEntry> ListingParser::parseLine(const QByteArray &line)
{
    ListingEntry entry;
    if (read(line, entry) != Outcome::Entry)
        return std::nullopt;
    return entry;
}

ListingParser::Outcome ListingParser::read(const QByteArray &line, ListingEntry &entry)
{
    if (skipBlanks(line, 0) == line.size())
        return Outcome::Skipped;
    // "total 24" heads the listing of ls -l and of most UNIX servers.
    if (line.startsWith("total ") || line.startsWith("Total "))
        return Outcome::Skipped;
    if (line.contains('\0'))
        return Outcome::Rejected;
    const char first = line.at(0);
    const Outcome shape = first >= '0' && first <= '9' ? readDos(line, entry) : readUnix(line, entry);
    return shape == Outcome::Entry ? checkName(entry) : shape;
}

// IIS: "12-21-26  01:55PM       <DIR>          Old Reports"
//      "12-21-26  01:55PM             1234567 setup.exe"
ListingParser::Outcome ListingParser::readDos(const QByteArray &line, ListingEntry &entry)
{
    int rest = 0;
    const QList<Field> f = takeFields(line, 0, 3, rest);
    if (f.size() < 3 || rest >= line.size())
        return Outcome::Rejected;
    const QByteArray time = line.mid(f[1].begin, f[1].end - f[1].begin);
    if (!time.contains(':'))
        return Outcome::Rejected;
    const QByteArray sizeField = line.mid(f[2].begin, f[2].end - f[2].begin);
    if (sizeField.compare("<DIR>", Qt::CaseInsensitive) == 0) {
        entry.kind = ListingEntry::Kind::Folder;
        entry.attributes = "d";
    } else {
        const std::optional<qint64> size = number(sizeField, true);
        if (!size)
            return Outcome::Rejected;
        entry.kind = ListingEntry::Kind::File;
        entry.attributes = " ";
        entry.sizeText = sizeField;
        entry.size = *size;
    }
    entry.modified = text(line, f[0], f[1]);
    entry.name = line.mid(rest);
    return Outcome::Entry;
}

// vsftpd:    "drwxr-xr-x    2 1000     1000         4096 Dec 21 13:55 pub"
// pyftpdlib: "-rw-r--r--   1 root     root            0 Jan 05  2020 old.tar.gz"
ListingParser::Outcome ListingParser::readUnix(const QByteArray &line, ListingEntry &entry)
{
    static const QByteArray KINDS("-bcdDlLps");
    if (line.size() < 11 || !KINDS.contains(line.at(0)))
        return Outcome::Rejected;
    const QByteArray attributes = line.left(10);
    for (char c : attributes)
        if (isBlank(c))
            return Outcome::Rejected;
    int pos = 10;
    // GNU ls marks an ACL with '+' and an SELinux context with '.' right after the attributes.
    if ((line.at(pos) == '+' || line.at(pos) == '.' || line.at(pos) == '@') && pos + 1 < line.size())
        ++pos;
    if (!isBlank(line.at(pos)))
        return Outcome::Rejected;

    int rest = 0;
    const QList<Field> f = takeFields(line, pos, 7, rest);
    auto field = [&](int i) { return line.mid(f[i].begin, f[i].end - f[i].begin); };
    int sizeAt = 3;
    const bool device = line.at(0) == 'b' || line.at(0) == 'c'; // "1,   3" in place of a size
    if (!device && f.size() == 7 && !isNumber(field(3)) && isNumber(field(2))) {
        // Some servers leave the group out: "-rw-r--r-- 1 ftp 1234 Dec 21 13:55 name".
        sizeAt = 2;
        takeFields(line, pos, 6, rest);
    } else if (f.size() < 7 || !isNumber(field(3))) {
        return Outcome::Rejected;
    }
    if (rest >= line.size())
        return Outcome::Rejected;

    entry.attributes = attributes;
    entry.sizeText = field(sizeAt);
    entry.size = *number(entry.sizeText, false);
    entry.modified = text(line, f[sizeAt + 1], f[sizeAt + 3]);
    entry.name = line.mid(rest);
    const char kind = line.at(0) | 0x20;
    entry.kind = kind == 'd' ? ListingEntry::Kind::Folder
               : kind == 'l' ? ListingEntry::Kind::Link
                             : ListingEntry::Kind::File;
    if (entry.kind == ListingEntry::Kind::Link) {
        // ls writes "name -> target"; a bare "->" may be part of a name.
        const int arrow = entry.name.indexOf(" -> ");
        if (arrow >= 0) {
            entry.linkTarget = entry.name.mid(arrow + 4);
            entry.name.truncate(arrow);
            while (!entry.name.isEmpty() && isBlank(entry.name.back()))
                entry.name.chop(1);
        }
    }
    return Outcome::Entry;
}

ListingParser::Outcome ListingParser::checkName(ListingEntry &entry)
{
    if (entry.name == "." || entry.name == "..")
        return Outcome::Skipped;
    // Such a name cannot be sent back in one command line, nor be a name inside the folder listed.
    static const char BAD[] = {'/', '\0', '\r', '\n'};
    for (char c : BAD)
        if (entry.name.contains(c))
            return Outcome::Rejected;
    return entry.name.isEmpty() ? Outcome::Rejected : Outcome::Entry;
}
