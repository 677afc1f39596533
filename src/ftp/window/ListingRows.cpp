#include "ListingRows.h"

#include <algorithm>

#include <QSet>

namespace {

// The size of a row is its size text up to its first "B" ("1234 Bytes" is 1234); -1 when that is
// no number.
qint64 sizeOf(const ListingEntry &entry)
{
    if (entry.size >= 0)
        return entry.size;
    const qsizetype b = entry.sizeText.indexOf('B');
    bool ok = false;
    const qint64 size = entry.sizeText.left(b < 0 ? entry.sizeText.size() : b).trimmed().toLongLong(&ok);
    return ok && size >= 0 ? size : -1;
}

FileEntry::Kind kindOf(ListingEntry::Kind kind)
{
    switch (kind) {
    case ListingEntry::Kind::Folder:
        return FileEntry::Kind::Folder;
    case ListingEntry::Kind::Link:
        return FileEntry::Kind::Link;
    case ListingEntry::Kind::File:
        break;
    }
    return FileEntry::Kind::File;
}

// Whether the name as text gives the listed bytes back (FileEntry::bytes): printable ASCII at once,
// anything else by encoding it.
bool givesBack(const QString &name, const QByteArray &bytes)
{
    if (name.size() == bytes.size()
        && std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
        return true;
    return name.toUtf8() == bytes;
}

// Digits as QString::number writes the value: no sign, no leading zero.
bool isPlainNumber(const QByteArray &text)
{
    return !text.isEmpty() && (text.size() == 1 || text.front() != '0')
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Equal texts of one listing share one copy. A field's text is mostly the one of the line
// before: that one is looked at first.
class SharedTexts {
public:
    QByteArray take(const QByteArray &text)
    {
        if (text == m_last)
            return m_last;
        const auto found = m_texts.constFind(text);
        m_last = found != m_texts.constEnd() ? *found : *m_texts.insert(text);
        return m_last;
    }

private:
    QSet<QByteArray> m_texts;
    QByteArray m_last;
};

struct SharedFields {
    SharedTexts modified;
    SharedTexts attributes;
};

// The row of an entry; its texts are moved, so the entry is spent.
FileEntry rowOf(ListingEntry &entry, SharedFields &shared)
{
    FileEntry row;
    row.kind = kindOf(entry.kind);
    row.size = row.kind == FileEntry::Kind::File ? sizeOf(entry) : -1;
    row.name = std::move(entry.displayName); // peer text shown as text; the bytes kept apart
    if (!givesBack(row.name, entry.name))
        row.setNameBytes(std::move(entry.name));
    if (row.size < 0 || !isPlainNumber(entry.sizeText))
        row.setSizeText(std::move(entry.sizeText));
    row.modifiedText = shared.modified.take(entry.modified);
    row.attributesText = shared.attributes.take(entry.attributes);
    row.remote = true;
    return row;
}

qsizetype linesIn(const QByteArray &text)
{
    if (text.isEmpty())
        return 0;
    const qsizetype lines = text.count('\n');
    return text.back() == '\n' ? lines : lines + 1;
}

// Whether b may come after a in the name order, in which servers mostly list a folder.
bool followsByName(const FileEntry &a, const FileEntry &b)
{
    return FileListSort::ListCompare(FileListSort::Order::Name, b, a) >= 0;
}

ListingRows::Listing parsePart(const QByteArray &part)
{
    ListingRows::Listing parsed;
    parsed.rows.reserve(linesIn(part));
    SharedFields shared;
    ListingParser::parse(part, [&](ListingEntry &entry) {
        if (entry.kind != ListingEntry::Kind::File)
            parsed.folders.append(entry);
        parsed.rows.push_back(rowOf(entry, shared));
    }, parsed.rejected);
    // Looked at here, on the part's thread, while the rest still arrives.
    const auto outOfOrder = [](const FileEntry &a, const FileEntry &b) { return !followsByName(a, b); };
    parsed.sortedByName = std::adjacent_find(parsed.rows.begin(), parsed.rows.end(), outOfOrder) == parsed.rows.end();
    return parsed;
}

} // namespace

// Small parts: what is left to parse once the listing has ended is less than one, split among the
// threads, and each part's text and rows come from the heap.
ListingRows::Builder::Builder() : m_parts(parsePart, [this](Listing part) { join(std::move(part)); }, 48 * 1024) {}

// In order, one part at a time. The store grows in place and each part's rows let go as soon as
// they are moved, so the rows are never held twice.
void ListingRows::Builder::join(Listing part)
{
    // Parts in the name order, each after the one before: the whole is in it, with no second look.
    if (!part.sortedByName || (!m_whole.rows.isEmpty() && !part.rows.isEmpty() && !followsByName(m_whole.rows.back(), part.rows.front())))
        m_whole.sortedByName = false;
    m_whole.rows.append(std::move(part.rows));
    m_whole.folders += part.folders;
    m_whole.rejected += part.rejected;
}

ListingRows::Listing ListingRows::Builder::finish(FileListSort::Order order)
{
    m_parts.finish();
    if (order != FileListSort::Order::Name || !m_whole.sortedByName)
        FileListSort::sort(m_whole.rows, order);
    return std::move(m_whole);
}
