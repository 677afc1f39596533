#include "ListingParser.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include <QByteArrayView>
#include <QVarLengthArray>

#include "FtpLog.h"

namespace {

using View = QByteArrayView;

// A blank-separated field of a line.
struct Field {
    qsizetype begin = 0;
    qsizetype end = 0;
    View text;
};

// The fields of a line: on the stack for every line a server writes.
using Fields = QVarLengthArray<Field, 24>;

// The size in front of the date: its text as received and its value (-1: none, or too big).
struct Size {
    QByteArray text;
    qint64 value = -1;
};

// Where the parts of a UNIX line lie, once its date has been found.
struct Layout {
    qsizetype dateAt = 0; // first field of the date
    int dateLength = 0;   // fields it spans; 0 for a line without a date
    Size size;
    qsizetype nameAt = 0; // the name runs from here to the end of the line
};

// IIS pads "<DIR>" to the column where a size would end and then writes one blank: the name
// starts ten blanks after it, and any further blank is the name's own.
constexpr qsizetype DIR_PADDING = 10;

// Month names as servers running in other languages write them; UTF-8 ones are taken by shape.
const char *const ASCII_MONTHS[] = {
    "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "sept", "oct", "nov", "dec",
    "january", "february", "march", "april", "june", "july", "august", "september", "october",
    "november", "december",
    "mai", "okt", "dez", "mrz", "mrt", "mei", "maj",                      // de, nl, sv
    "janv", "fevr", "mars", "avr", "juin", "juil", "aout",                // fr
    "ene", "abr", "ago", "dic", "gen", "mag", "giu", "lug", "set", "ott", // es, it
    "fev", "out",                                                         // pt
    "januar", "februar", "maerz", "juni", "juli", "oktober", "dezember",  // de, full
    "januari", "februari", "maart", "augustus",                           // nl, full
    "janvier", "avril", "juillet", "septembre", "octobre", "novembre",    // fr, full
    "enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre",
    "octubre", "noviembre", "diciembre",                                  // es, full
    "febr", "szept",                                                      // hu (the others are UTF-8 or shared)
};

// One look-up in a sorted table (every field of every line is tried as a month).
bool isAsciiMonth(View t)
{
    static const std::vector<std::string_view> months = [] {
        std::vector<std::string_view> sorted(std::begin(ASCII_MONTHS), std::end(ASCII_MONTHS));
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }();
    char lower[16];
    if (t.size() > qsizetype(sizeof lower))
        return false;
    for (qsizetype i = 0; i < t.size(); ++i)
        lower[i] = char(t.at(i) | 0x20); // letters only, checked by the caller
    return std::binary_search(months.begin(), months.end(), std::string_view(lower, std::size_t(t.size())));
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool oneOf(const char *set, char c)
{
    return c != '\0' && std::strchr(set, c) != nullptr;
}

bool allDigits(View t)
{
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), isDigit);
}

qsizetype skipBlanks(View line, qsizetype pos)
{
    while (pos < line.size() && isBlank(line.at(pos)))
        ++pos;
    return pos;
}

Fields fields(View line, qsizetype pos)
{
    Fields result;
    for (pos = skipBlanks(line, pos); pos < line.size(); pos = skipBlanks(line, pos)) {
        Field f{pos, pos, {}};
        while (f.end < line.size() && !isBlank(line.at(f.end)))
            ++f.end;
        f.text = line.sliced(f.begin, f.end - f.begin);
        result.append(f);
        pos = f.end;
    }
    return result;
}

using Parts = QVarLengthArray<View, 4>;

Parts split(View t, char separator)
{
    Parts parts;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= t.size(); ++i) {
        if (i == t.size() || t.at(i) == separator) {
            parts.append(t.sliced(from, i - from));
            from = i + 1;
        }
    }
    return parts;
}

// One to `maxDigits` digits as a number; -1 for anything else.
int smallNumber(View t, int maxDigits)
{
    if (t.size() > maxDigits || !allDigits(t))
        return -1;
    int value = 0;
    for (char c : t)
        value = value * 10 + (c - '0');
    return value;
}

bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

// A size field. Sizes past 4 GiB are common; one too long for 63 bits keeps its text and gets -1
// rather than a wrapped value.
std::optional<qint64> decimal(View t)
{
    if (!allDigits(t))
        return std::nullopt;
    qint64 value = 0;
    for (char c : t) {
        const int d = c - '0';
        if (value > (std::numeric_limits<qint64>::max() - d) / 10)
            return -1;
        value = value * 10 + d;
    }
    return value;
}

// A DOS size may group its thousands: "1,234,567" or "1.234.567".
std::optional<qint64> dosSize(View t)
{
    const auto mark = std::find_if(t.begin(), t.end(), [](char c) { return !isDigit(c); });
    if (mark == t.end())
        return decimal(t);
    if (*mark != ',' && *mark != '.')
        return std::nullopt;
    const Parts groups = split(t, *mark);
    QByteArray digits;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const qsizetype size = groups[i].size();
        if (!allDigits(groups[i]) || (i == 0 ? size > 3 : size != 3))
            return std::nullopt;
        digits += groups[i].toByteArray();
    }
    return decimal(digits);
}

// "13:55", "9:05", "13:55:07", "13:55:07.250000000" (ls --full-time), "01:55PM", "24:00".
bool isTime(View t)
{
    bool twelveHour = false;
    if (t.size() > 2) {
        const char half = t.at(t.size() - 2) | 0x20;
        twelveHour = (half == 'a' || half == 'p') && (t.back() | 0x20) == 'm';
        if (twelveHour)
            t.chop(2);
    }
    Parts parts = split(t, ':');
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    const int hour = smallNumber(parts[0], 2);
    const bool hourOk = twelveHour ? inRange(hour, 1, 12) : inRange(hour, 0, 24);
    if (parts.size() == 3 && parts[2].size() > 3 && parts[2].at(2) == '.' && allDigits(parts[2].sliced(3)))
        parts[2].truncate(2);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const int value = smallNumber(parts[i], 2);
        if (parts[i].size() != 2 || !inRange(value, 0, 59) || (hour == 24 && !twelveHour && value != 0))
            return false; // 24:00 ends a day; 24:01 is no time
    }
    return hourOk;
}

bool hasSeconds(View t)
{
    return isTime(t) && t.count(':') == 2;
}

// "+0100" after a time of ls --full-time.
bool isZone(View t)
{
    return t.size() == 5 && oneOf("+-", t.at(0)) && allDigits(t.sliced(1));
}

bool isYear(View t)
{
    return t.size() == 4 && allDigits(t);
}

// "Mar", "mar.", "Juli,", "März", "févr.", "окт", "3月", "3월". A UTF-8 word counts as a month by its shape:
// letters only, no digits; where it stands (after a size, before a day) tells the rest.
bool isMonth(View t)
{
    if (t.endsWith(','))
        t.chop(1); // "26. Juli, 2002"
    if (t.endsWith('.'))
        t.chop(1);
    for (const View suffix : {View("\xe6\x9c\x88"), View("\xec\x9b\x94")}) {
        if (t.endsWith(suffix))
            return inRange(smallNumber(t.chopped(suffix.size()), 2), 1, 12);
    }
    if (t.isEmpty() || t.size() > 24)
        return false;
    bool ascii = true;
    for (char c : t) {
        if (static_cast<unsigned char>(c) >= 0x80)
            ascii = false;
        else if (!isLetter(c))
            return false;
    }
    if (!ascii)
        return t.isValidUtf8();
    return isAsciiMonth(t);
}

struct Day {
    bool ok = false;
    bool comma = false; // "Oct 08, 2002 09:47"
};

// "3", "03", "3.", "08,", "10日", "10일".
Day readDay(View t)
{
    Day day;
    for (const View suffix : {View(","), View("."), View("\xe6\x97\xa5"), View("\xec\x9d\xbc")}) {
        if (t.endsWith(suffix)) {
            day.comma = suffix == View(",");
            t.chop(suffix.size());
            break;
        }
    }
    day.ok = inRange(smallNumber(t, 2), 1, 31);
    return day;
}

// "2002-10-08", "10-08-02", "26-09-2000", "1999/10/12", "2002.10.08": three numbers, one separator.
bool isNumericDate(View t)
{
    const auto mark = std::find_if(t.begin(), t.end(), [](char c) { return !isDigit(c); });
    if (mark == t.end() || !oneOf("-/.", *mark))
        return false;
    const Parts p = split(t, *mark);
    if (p.size() != 3 || !allDigits(p[2]))
        return false;
    if (p[0].size() == 4)
        return allDigits(p[0]) && inRange(smallNumber(p[1], 2), 1, 12)
            && inRange(smallNumber(p[2], 2), 1, 31);
    if (p[2].size() != 2 && p[2].size() != 4)
        return false;
    const int a = smallNumber(p[0], 2);
    const int b = smallNumber(p[1], 2);
    return (inRange(a, 1, 12) && inRange(b, 1, 31)) || (inRange(a, 1, 31) && inRange(b, 1, 12));
}

// "2011년" and "2011年": a year with the Korean or the Chinese and Japanese mark.
bool isMarkedYear(View t)
{
    for (const View mark : {View("\xeb\x85\x84"), View("\xe5\xb9\xb4")}) {
        if (t.endsWith(mark))
            return isYear(t.chopped(mark.size()));
    }
    return false;
}

// "YYYY.MM.DD": servers that write it pad the column after it with blanks.
bool isDottedYearFirst(View t)
{
    return t.size() == 10 && t.at(4) == '.' && isNumericDate(t);
}

// "09-26" in "09-26 2000".
bool isMonthAndDay(View t)
{
    const Parts p = split(t, t.contains('/') ? '/' : '-');
    return p.size() == 2 && inRange(smallNumber(p[0], 2), 1, 12) && inRange(smallNumber(p[1], 2), 1, 31);
}

// How many fields from `i` make a date; 0 when they make none.
int dateLength(const Fields &f, qsizetype i)
{
    auto at = [&](qsizetype k) { return k < f.size() ? f[k].text : View(); };
    const View first = at(i);
    const View second = at(i + 1);
    const View third = at(i + 2);
    if (isNumericDate(first))
        return !isTime(second) ? 1 : isZone(third) ? 3 : 2;
    if (isMonthAndDay(first))
        return isYear(second) || isTime(second) ? 2 : 0;
    if (isMarkedYear(first)) // "2011년  8월 25일"
        return isMonth(second) && readDay(third).ok ? 3 : 0;
    const auto timeOrYear = [&] { return isTime(third) || isYear(third); };
    if (isMonth(first)) {
        const Day day = readDay(second);
        if (day.ok && day.comma)
            return !isYear(third) ? 0 : isTime(at(i + 3)) ? 4 : 3;
        if (day.ok && hasSeconds(third) && isYear(at(i + 3)))
            return 4; // "Mar  3 10:00:07 2019" of ls -T
        return day.ok && timeOrYear() ? 3 : 0;
    }
    const Day day = readDay(first); // "3 Mar 2019", "3. Mär 10:00"
    return day.ok && !day.comma && isMonth(second) && timeOrYear() ? 3 : 0;
}

bool isDeviceMajor(View t)
{
    return t.endsWith(',') && allDigits(t.chopped(1));
}

// The size in front of the date at field `i`: a number; a device's "major, minor", which is no
// size; or digits glued to a group that fills its column ("-rw-r--r-- 1 ftp ftpusers123456789").
std::optional<Size> sizeBefore(const Fields &f, qsizetype i)
{
    const View t = f[i - 1].text;
    if (const std::optional<qint64> value = decimal(t)) {
        if (i >= 2 && isDeviceMajor(f[i - 2].text))
            return Size{};
        return Size{t.toByteArray(), *value};
    }
    const qsizetype comma = t.indexOf(',');
    if (comma > 0 && isDeviceMajor(t.first(comma + 1)) && allDigits(t.sliced(comma + 1)))
        return Size{};
    qsizetype digits = t.size();
    while (digits > 0 && isDigit(t.at(digits - 1)))
        --digits;
    if (digits == t.size() || digits == 0 || !isLetter(t.at(digits - 1)))
        return std::nullopt;
    const View glued = t.sliced(digits);
    return Size{glued.toByteArray(), *decimal(glued)};
}

std::optional<Layout> datedAt(View line, const Fields &f, qsizetype i)
{
    const int length = dateLength(f, i);
    if (length == 0)
        return std::nullopt;
    const std::optional<Size> size = sizeBefore(f, i);
    const qsizetype dateEnd = f[i + length - 1].end;
    // One blank, then the name; after a dotted date, the padding too.
    const qsizetype nameAt = isDottedYearFirst(f[i].text) ? skipBlanks(line, dateEnd) : dateEnd + 1;
    if (!size || nameAt >= line.size())
        return std::nullopt;
    return Layout{i, length, *size, nameAt};
}

// Some servers write no date: "-rw-r--r-- 1 owner group 1234 name". Taken only in that plain
// shape, and only when the name does not begin like a date of a shape not known here, so such a
// date never becomes part of a name.
std::optional<Layout> undated(View line, const Fields &f, bool countGlued)
{
    if (f.isEmpty())
        return std::nullopt;
    // Link count (glued to the attributes or not), owner, group, size; or owner, group, size.
    const qsizetype sizeAt = countGlued || !decimal(f[0].text) ? 2 : 3;
    if (f.size() <= sizeAt + 1)
        return std::nullopt;
    const std::optional<qint64> value = decimal(f[sizeAt].text);
    if (!value)
        return std::nullopt;
    for (qsizetype k = sizeAt + 1; k < std::min(f.size(), sizeAt + 4); ++k) {
        if (isDigit(f[k].text.at(0)) || isMonth(f[k].text))
            return std::nullopt;
    }
    return Layout{0, 0, Size{f[sizeAt].text.toByteArray(), *value}, f[sizeAt].end + 1};
}

// The date anchors the line: owner and group may be missing, numeric or hold blanks, so the fields
// are told apart by the size and the date that end them. The first date found is the one, except
// that a date with nothing but a size before it yields to a later one: in
// "-rw-r--r-- 1 jan 12 2019 Mar 3 10:00 a" the owner is "jan", the group 12, the size 2019.
std::optional<Layout> findLayout(View line, const Fields &f, bool countGlued)
{
    std::optional<Layout> afterSizeOnly;
    for (qsizetype i = 1; i < f.size(); ++i) {
        const std::optional<Layout> layout = datedAt(line, f, i);
        if (layout && i >= 2)
            return layout;
        if (layout && !afterSizeOnly)
            afterSizeOnly = layout;
    }
    return afterSizeOnly ? afterSizeOnly : undated(line, f, countGlued);
}

struct Attributes {
    QByteArray text;
    qsizetype end = 0;
    bool countGlued = false;
};

// "drwxr-xr-x", "-rw-r--r--+" (ACL), "-rw-r--r--." (SELinux), "-rw-r--r--@" (macOS), with a link
// count some servers glue on ("drwxr-xr-x+12"). The first character is the kind: unknown ones
// are files.
std::optional<Attributes> readAttributes(View line, qsizetype start)
{
    const char kind = line.at(start);
    if (kind != '-' && kind != '?' && !isLetter(kind))
        return std::nullopt;
    qsizetype pos = start + 1;
    while (pos < line.size() && oneOf("-rwxsStTlL?", line.at(pos)))
        ++pos;
    if (!inRange(int(pos - start - 1), 3, 12))
        return std::nullopt;
    if (pos < line.size() && oneOf("+.@", line.at(pos)))
        ++pos;
    Attributes attributes{line.sliced(start, pos - start).toByteArray(), 0, false};
    for (; pos < line.size() && isDigit(line.at(pos)); ++pos)
        attributes.countGlued = true;
    if (pos >= line.size() || !isBlank(line.at(pos)))
        return std::nullopt;
    attributes.end = pos;
    return attributes;
}

ListingEntry::Kind kindOf(char letter)
{
    switch (letter) {
    case 'd': case 'D': return ListingEntry::Kind::Folder;
    case 'l': case 'L': return ListingEntry::Kind::Link;
    default: return ListingEntry::Kind::File;
    }
}

// vsftpd:    "drwxr-xr-x    2 1000     1000         4096 Dec 21 13:55 pub"
// pyftpdlib: "-rw-r--r--   1 root     root            0 Jan 05  2020 old.tar.gz"
bool readUnix(const QByteArray &line, qsizetype start, ListingEntry &entry)
{
    const std::optional<Attributes> attributes = readAttributes(line, start);
    if (!attributes)
        return false;
    const Fields f = fields(line, attributes->end);
    const std::optional<Layout> layout = findLayout(line, f, attributes->countGlued);
    if (!layout)
        return false;
    entry.attributes = attributes->text;
    entry.kind = kindOf(attributes->text.at(0));
    entry.sizeText = layout->size.text;
    entry.size = layout->size.value;
    if (layout->dateLength > 0) {
        const Field &first = f[layout->dateAt];
        const Field &last = f[layout->dateAt + layout->dateLength - 1];
        entry.modified = line.mid(first.begin, last.end - first.begin);
    }
    entry.name = line.mid(layout->nameAt);
    // ls writes "name -> target"; only on a link line, and a bare "->" may be part of a name.
    const qsizetype arrow = entry.kind == ListingEntry::Kind::Link ? entry.name.indexOf(" -> ") : -1;
    if (arrow >= 0) {
        entry.linkTarget = entry.name.mid(arrow + 4);
        entry.name.truncate(arrow);
    }
    return true;
}

// IIS: "12-21-26  01:55PM       <DIR>          Old Reports"
//      "12-21-26  01:55PM             1234567 setup.exe"
bool readDos(const QByteArray &line, qsizetype start, ListingEntry &entry)
{
    const Fields f = fields(line, start);
    if (f.size() < 3 || !isNumericDate(f[0].text) || !isTime(f[1].text))
        return false;
    const Field &third = f[2];
    qsizetype nameAt = third.end + 1;
    if (third.text.toByteArray().toUpper() == "<DIR>") {
        entry.kind = ListingEntry::Kind::Folder;
        entry.attributes = "d";
        nameAt = third.end + std::min(DIR_PADDING, skipBlanks(line, third.end) - third.end);
    } else {
        const std::optional<qint64> size = dosSize(third.text);
        if (!size)
            return false;
        entry.kind = ListingEntry::Kind::File;
        entry.attributes = " ";
        entry.sizeText = third.text.toByteArray();
        entry.size = *size;
    }
    if (nameAt >= line.size())
        return false;
    entry.modified = line.mid(f[0].begin, f[1].end - f[0].begin);
    entry.name = line.mid(nameAt);
    return true;
}

// "total 24" heads the listing of ls -l and of most UNIX servers ("total 1.5M" with -h).
bool isTotal(View line)
{
    const Fields f = fields(line, 0);
    if (f.size() != 2 || f[0].text.toByteArray().toLower() != "total")
        return false;
    View amount = f[1].text;
    if (isLetter(amount.back()))
        amount.chop(1);
    return !amount.isEmpty() && isDigit(amount.at(0))
        && std::all_of(amount.begin(), amount.end(), [](char c) { return isDigit(c) || c == '.' || c == ','; });
}

// Each line of a listing as (begin, length): a line ends at LF, with the CR before it dropped.
template <typename Take>
void eachLine(const QByteArray &listing, Take take)
{
    for (qsizetype start = 0; start < listing.size();) {
        qsizetype lf = listing.indexOf('\n', start);
        if (lf < 0)
            lf = listing.size();
        const bool crLf = lf < listing.size() && lf > start && listing.at(lf - 1) == '\r';
        take(listing.constData() + start, (crLf ? lf - 1 : lf) - start);
        start = lf + 1;
    }
}

} // namespace

QList<QByteArray> ListingParser::lines(const QByteArray &listing)
{
    QList<QByteArray> result;
    eachLine(listing, [&result](const char *begin, qsizetype length) { result.append(QByteArray(begin, length)); });
    return result;
}

ListingParser::Result ListingParser::parse(const QByteArray &listing)
{
    Result result;
    parse(listing, [&result](ListingEntry &entry) { result.entries.append(std::move(entry)); }, result.rejected);
    return result;
}

void ListingParser::parse(const QByteArray &listing, const std::function<void(ListingEntry &)> &take,
                          QList<Rejection> &rejected)
{
    eachLine(listing, [&](const char *begin, qsizetype length) {
        // A view of the line, no copy: the parts an entry keeps are proper parts of it, which mid()
        // and toByteArray() copy out.
        const QByteArray line = QByteArray::fromRawData(begin, length);
        ListingEntry entry;
        QString reason;
        switch (read(line, entry, reason)) {
        case Outcome::Entry: take(entry); break;
        case Outcome::Rejected: rejected.append({QByteArray(begin, length), reason}); break;
        case Outcome::Skipped: break;
        }
    });
}

std::optional<ListingEntry> ListingParser::parseLine(const QByteArray &line)
{
    ListingEntry entry;
    QString reason;
    if (read(line, entry, reason) != Outcome::Entry)
        return std::nullopt;
    return entry;
}

ListingParser::Outcome ListingParser::read(const QByteArray &line, ListingEntry &entry, QString &reason)
{
    const qsizetype start = skipBlanks(line, 0);
    if (start == line.size() || isTotal(line))
        return Outcome::Skipped;
    const bool understood = isDigit(line.at(start)) ? readDos(line, start, entry)
                                                    : readUnix(line, start, entry);
    if (!understood) {
        reason = "not a UNIX or DOS listing line";
        return Outcome::Rejected;
    }
    return checkName(entry, reason);
}

ListingParser::Outcome ListingParser::checkName(ListingEntry &entry, QString &reason)
{
    if (entry.name == "." || entry.name == "..")
        return Outcome::Skipped;
    if (entry.name.isEmpty())
        reason = "it has no name";
    else if (entry.name.contains('\r') || entry.name.contains('\n') || entry.name.contains('\0'))
        reason = "its name holds a CR, LF or NUL, which no command can send back";
    else if (entry.name.contains('/'))
        reason = "its name holds a \"/\", so it is no name in this folder";
    if (!reason.isEmpty())
        return Outcome::Rejected;
    entry.displayName = FtpLog::printable(entry.name);
    return Outcome::Entry;
}
