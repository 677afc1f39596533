#include "FileListSort.h"

#include <algorithm>
#include <numeric>

#include <QHash>
#include <QStringList>

#include "CompareText.h"
#include "FileListColumn.h"

namespace {

// -1 when only a has the property, 1 when only b has it, 0 when both or neither do.
int firstWhen(bool a, bool b)
{
    return a == b ? 0 : (a ? -1 : 1);
}

int names(const FileEntry &a, const FileEntry &b)
{
    return CompareText(a.name, b.name);
}

qint64 minuteOf(qint64 secs)
{
    return secs / 60 - (secs % 60 < 0 ? 1 : 0); // floor, for times before 1970 too
}

} // namespace

bool FileListSort::isFolderLike(const FileEntry &entry)
{
    return entry.image() == (entry.remote ? 4 : 0) || entry.image() == 7;
}

int FileListSort::OrdenarperNom(const FileEntry &a, const FileEntry &b)
{
    if (const int folders = firstWhen(isFolderLike(a), isFolderLike(b)))
        return folders;
    return names(a, b);
}

int FileListSort::OrdenarperTipus(const FileEntry &a, const FileEntry &b)
{
    if (const int folders = firstWhen(isFolderLike(a), isFolderLike(b)))
        return folders;
    if (const int types = CompareText(a.type(), b.type()))
        return types;
    return names(a, b);
}

int FileListSort::OrdenarperData(const FileEntry &a, const FileEntry &b)
{
    if (const int folders = firstWhen(a.image() == 0, b.image() == 0))
        return folders;
    const qint64 x = minuteOf(a.modified);
    const qint64 y = minuteOf(b.modified);
    if (x != y)
        return x > y ? -1 : 1;
    return names(a, b);
}

int FileListSort::OrdenarperTamany(const FileEntry &a, const FileEntry &b)
{
    // Folders and links have an empty size. A size that is no number (a listing's odd field) is no
    // error either: such a row simply follows the numbered ones.
    const bool aEmpty = a.kind != FileEntry::Kind::File;
    const bool bEmpty = b.kind != FileEntry::Kind::File;
    if (aEmpty || bEmpty)
        return aEmpty && bEmpty ? names(a, b) : firstWhen(aEmpty, bEmpty);
    if (const int numbered = firstWhen(a.size >= 0, b.size >= 0))
        return numbered;
    if (a.size < 0)
        return names(a, b);
    return a.size == b.size ? 0 : (a.size > b.size ? -1 : 1);
}

int FileListSort::ListCompare(Order order, const FileEntry &a, const FileEntry &b)
{
    switch (order) {
    case Order::Name:
        return OrdenarperNom(a, b);
    case Order::Type:
        return OrdenarperTipus(a, b);
    case Order::Size:
        return OrdenarperTamany(a, b);
    case Order::Modified:
        return a.remote ? OrdenarperNom(a, b) : OrdenarperData(a, b);
    }
    return 0;
}

namespace {

// What a sort compares, packed small and side by side, so that a large folder sorts without
// chasing each entry through memory at every step: a group (folders first, ...), a number (a type's
// rank, a size, a time), and a text (the name) with its first characters after the prefix every
// text shares. Keys order exactly as ListCompare does.
struct Key {
    int group = 0;
    quint64 number = 0;
    quint64 head = 0; // 4 characters after the shared prefix, folded, as one number
    quint64 next = 0; // the 4 after those
    QStringView text;
    int row = 0;
};

quint64 packed(QStringView text, qsizetype from)
{
    quint64 value = 0;
    for (qsizetype i = from; i < from + 4; ++i)
        value = (value << 16) | (i < text.size() ? CompareTextFold(text[i].unicode()) : 0);
    return value;
}

// Larger values first.
quint64 descending(qint64 value)
{
    return ~(quint64(value) ^ (quint64(1) << 63));
}

// The text as CompareText sees it. Without capitals it is the text itself, not copied: the
// caller keeps the entries while it uses the result.
QString foldedText(QStringView text)
{
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return CompareTextFold(c.unicode()) != c.unicode(); }))
        return QString::fromRawData(text.data(), text.size());
    QString fold(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        fold[i] = QChar(CompareTextFold(text[i].unicode()));
    return fold;
}

// The rank of each row's type in CompareText order; types equal but for case share one.
std::vector<quint64> typeRanks(const FileEntries &entries)
{
    QHash<QString, quint64> ids;
    std::vector<quint64> ranks;
    ranks.reserve(entries.size());
    QString previous; // a folder's entries mostly come in runs of one type
    for (const FileEntry &entry : entries) {
        const QString type = foldedText(entry.type());
        if (!ranks.empty() && type == previous) {
            ranks.push_back(ranks.back());
            continue;
        }
        auto id = ids.constFind(type);
        if (id == ids.cend())
            id = ids.insert(type, quint64(ids.size()));
        ranks.push_back(id.value());
        previous = type;
    }
    QStringList types(ids.size());
    for (auto it = ids.cbegin(); it != ids.cend(); ++it)
        types[qsizetype(it.value())] = it.key();
    std::vector<quint64> order(std::size_t(types.size()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](quint64 a, quint64 b) { return CompareText(types[qsizetype(a)], types[qsizetype(b)]) < 0; });
    std::vector<quint64> rankOfId(order.size());
    for (std::size_t rank = 0; rank < order.size(); ++rank)
        rankOfId[std::size_t(order[rank])] = rank;
    for (quint64 &rank : ranks)
        rank = rankOfId[std::size_t(rank)];
    return ranks;
}

qsizetype sharedPrefix(const std::vector<Key> &keys)
{
    if (keys.empty())
        return 0;
    const QStringView first = keys.front().text;
    qsizetype shared = first.size();
    for (const Key &key : keys) {
        qsizetype i = 0;
        while (i < shared && i < key.text.size() && CompareTextFold(key.text[i].unicode()) == CompareTextFold(first[i].unicode()))
            ++i;
        shared = i;
    }
    return shared;
}

Key keyOf(FileListSort::Order order, const FileEntry &entry, int row, quint64 typeRank)
{
    Key key;
    key.row = row;
    key.text = entry.name;
    if (order == FileListSort::Order::Modified && entry.remote)
        order = FileListSort::Order::Name;
    switch (order) {
    case FileListSort::Order::Name:
        key.group = FileListSort::isFolderLike(entry) ? 0 : 1;
        break;
    case FileListSort::Order::Type:
        key.group = FileListSort::isFolderLike(entry) ? 0 : 1;
        key.number = typeRank;
        break;
    case FileListSort::Order::Modified:
        key.group = entry.image() == 0 ? 0 : 1;
        key.number = descending(minuteOf(entry.modified));
        break;
    case FileListSort::Order::Size:
        key.group = entry.kind != FileEntry::Kind::File ? 0 : (entry.size >= 0 ? 1 : 2);
        if (key.group == 1) {
            key.number = descending(entry.size);
            key.text = QStringView(); // equal sizes are equal
        }
        break;
    }
    return key;
}

// Moves each entry to its new row, in place: a large folder needs no second copy of its rows.
void placeRows(FileEntries &entries, const std::vector<int> &oldRows)
{
    std::vector<bool> placed(entries.size(), false);
    for (std::size_t start = 0; start < entries.size(); ++start) {
        if (placed[start])
            continue;
        FileEntry first = std::move(entries[start]);
        std::size_t row = start;
        for (std::size_t from = std::size_t(oldRows[row]); from != start; from = std::size_t(oldRows[row])) {
            entries[row] = std::move(entries[from]);
            placed[row] = true;
            row = from;
        }
        entries[row] = std::move(first);
        placed[row] = true;
    }
}

} // namespace

std::vector<int> FileListSort::sort(FileEntries &entries, Order order)
{
    std::vector<int> rows(entries.size());
    std::iota(rows.begin(), rows.end(), 0);
    // Servers mostly list a folder sorted by name already: a look over it is all that takes.
    if (std::is_sorted(entries.begin(), entries.end(),
                       [order](const FileEntry &a, const FileEntry &b) { return ListCompare(order, a, b) < 0; }))
        return rows;
    const std::vector<quint64> types = order == Order::Type ? typeRanks(entries) : std::vector<quint64>();
    std::vector<Key> keys;
    keys.reserve(entries.size());
    for (std::size_t row = 0; row < entries.size(); ++row)
        keys.push_back(keyOf(order, entries[row], int(row), types.empty() ? 0 : types[row]));
    const qsizetype shared = sharedPrefix(keys);
    for (Key &key : keys) {
        key.head = packed(key.text, shared);
        key.next = packed(key.text, shared + 4);
    }
    // Stable by the old row as the last key: std::sort needs no buffer beside the keys, as
    // std::stable_sort does (a big listing's rows are sorted with little memory to spare).
    std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        if (a.group != b.group)
            return a.group < b.group;
        if (a.number != b.number)
            return a.number < b.number;
        if (a.head != b.head)
            return a.head < b.head;
        if (a.next != b.next)
            return a.next < b.next;
        const int text = CompareText(a.text, b.text);
        return text != 0 ? text < 0 : a.row < b.row;
    });
    for (std::size_t i = 0; i < keys.size(); ++i)
        rows[i] = keys[i].row;
    keys = {};
    placeRows(entries, rows);
    return rows;
}

std::optional<FileListSort::Order> FileListSort::orderOfColumn(int column, bool remote)
{
    switch (column) {
    case FileListColumn::Name:
        return Order::Name;
    case FileListColumn::Size:
        return Order::Size;
    case FileListColumn::Type:
        return Order::Type;
    case FileListColumn::Modified:
        return remote ? std::nullopt : std::optional(Order::Modified);
    default:
        return std::nullopt;
    }
}
