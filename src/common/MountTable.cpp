#include "MountTable.h"

namespace {

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

// The kernel separates fields by blanks and escapes those inside them, but writes CR, VT and FF
// as they are: those belong to the field.
QList<QByteArray> blankSeparated(const QByteArray &line)
{
    QList<QByteArray> fields;
    for (const QByteArray &field : line.split(' ')) {
        for (const QByteArray &part : field.split('\t')) {
            if (!part.isEmpty())
                fields.append(part);
        }
    }
    return fields;
}

} // namespace

QList<MountTable::Entry> MountTable::parse(const QByteArray &text)
{
    QList<Entry> entries;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = blankSeparated(line);
        if (fields.size() < 3)
            continue;
        entries.append({unescape(fields[0]), unescape(fields[1]), unescape(fields[2])});
    }
    return entries;
}

QByteArray MountTable::unescape(const QByteArray &field)
{
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A first digit of 0 to 3 keeps the value within one byte: "\040" gives 4 << 3 = 32, a
        // blank.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3'
            && isOctal(field[i + 2]) && isOctal(field[i + 3])) {
            bytes.append(char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
            i += 3;
        } else {
            bytes.append(field[i]);
        }
    }
    return bytes;
}
