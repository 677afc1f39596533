/*
 * Serves one folder's entries to Qt views as a read-only table whose texts are made on request.
 * fill() swaps in the entries during a reset that shows none of them, then showNextChunk() raises
 * m_shown step by step on a zero timer until filled() goes out. m_shown thus divides m_entries
 * into the rows the views know of and those still to come, and it may change only between the
 * matching begin and end calls. Typed names are not stored by setData(): it emits a signal, and
 * the owner answers with setName() once the name holds.
 */
#include "FileListModel.h"

#include <algorithm>

#include <QColor>
#include <QDateTime>
#include <QLocale>

#include "FileListColumn.h"
#include "LocalFolder.h"

namespace {

struct ColumnInfo {
    const char *caption;
    Qt::Alignment alignment;
};

// Indexed by column number, so the entries must stand in the order of the FileListColumn values.
// The alignments serve the header only; data() decides on its own for the cells.
const ColumnInfo COLUMN_INFO[FileListColumn::COUNT] = {
    {"Name", Qt::AlignLeft},     {"Size (bytes)", Qt::AlignRight}, {"Type", Qt::AlignLeft},
    {"Modified", Qt::AlignLeft}, {"Atribs", Qt::AlignLeft},        {"Path", Qt::AlignLeft},
};

// The first character of a format that is no letter: the locale's date or time separator.
QChar separatorOf(const QString &format, QChar fallback)
{
    for (const QChar c : format) {
        // Spaces and quotes are passed over because a format may put them before or around its
        // literal text: "d. M. yyyy" gives '.', while "HH 'h' mm" holds nothing else and gives the
        // fallback.
        if (!c.isLetter() && c != ' ' && c != '\'')
            return c;
    }
    return fallback;
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, '0');
}

} // namespace

FileListModel::FileListModel(QObject *parent) : QAbstractTableModel(parent)
{
    // Single shot with interval 0: each timeout shows one chunk after the event loop has taken its
    // turn, and showNextChunk() starts the timer again only while rows remain.
    m_chunkTimer.setSingleShot(true);
    m_chunkTimer.setInterval(0);
    connect(&m_chunkTimer, &QTimer::timeout, this, &FileListModel::showNextChunk);
}

int FileListModel::rowCount(const QModelIndex &parent) const
{
    // A table has no rows beneath its cells, so a valid parent gets 0. The root gets m_shown, not
    // the size of m_entries, which may be ahead of it during a fill.
    return parent.isValid() ? 0 : m_shown;
}

int FileListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FileListColumn::COUNT;
}

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown)
        return {};
    const FileEntry &row = entry(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return displayText(row, index.column());
    case Qt::DecorationRole:
        return index.column() == FileListColumn::Name ? QVariant(m_icons[std::size_t(row.image())]) : QVariant();
    case Qt::TextAlignmentRole: // only where it is not the view's own (icon views centre the names)
        return index.column() == FileListColumn::Size ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case IMAGE_ROLE:
        return row.image();
    case Qt::EditRole:
        return index.column() == FileListColumn::Name ? QVariant(row.name) : QVariant();
    case Qt::ForegroundRole:
        return isCut(index.row()) ? QVariant(QColor(Qt::gray)) : QVariant();
    default:
        return {};
    }
}

QVariant FileListModel::displayText(const FileEntry &entry, int column) const
{
    switch (column) {
    case FileListColumn::Name:
        return entry.name;
    case FileListColumn::Size:
        // Folders and links show no size. For a file the order of the tests matters: a remote size
        // text wins, then a number of 0 or more, and a negative size leaves the cell blank.
        if (entry.kind != FileEntry::Kind::File)
            return QString();
        // A remote size keeps its text only where it is no plain number.
        return entry.remote && !entry.sizeText().isEmpty() ? QString::fromUtf8(entry.sizeText())
             : entry.size >= 0                          ? QString::number(entry.size)
                                                        : QString();
    case FileListColumn::Type:
        return entry.type().toString();
    case FileListColumn::Modified:
        return entry.remote ? QString::fromUtf8(entry.modifiedText) : modifiedText(entry.modified);
    case FileListColumn::Attributes:
        return entry.remote ? QString::fromUtf8(entry.attributesText) : LocalFolder::formatejaAtributs(entry.attributes);
    case FileListColumn::Path:
        // The same text for each row, as the model holds the entries of a single folder.
        return m_folder;
    default:
        return {};
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= FileListColumn::COUNT)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(COLUMN_INFO[section].caption);
    if (role == Qt::TextAlignmentRole)
        return int(COLUMN_INFO[section].alignment | Qt::AlignVCenter);
    return {};
}

// A number outside 0 to IMAGES - 1 is ignored. The whole name column is announced as changed,
// since nothing records which rows use an image; with no row shown there would be no valid last
// index to announce.
void FileListModel::setIcon(int image, const QIcon &icon)
{
    if (image < 0 || image >= IMAGES)
        return;
    m_icons[std::size_t(image)] = icon;
    if (m_shown > 0)
        emit dataChanged(index(0, 0), index(m_shown - 1, 0), {Qt::DecorationRole});
}

void FileListModel::fill(const QString &folder, bool remote, FileEntries entries,
                         std::optional<FileListSort::Order> sortedBy)
{
    // An empty sortedBy differs from any order, so entries of unknown order get sorted. This runs
    // before the reset begins, while the views still have the old rows.
    if (sortedBy != m_order)
        FileListSort::sort(entries, m_order);
    beginResetModel();
    // A chunk still due from the previous fill must not fire for the new entries; showNextChunk()
    // below starts the timer again if it is needed.
    m_chunkTimer.stop();
    m_folder = folder;
    m_remote = remote;
    ++m_generation;
    m_cut.clear();
    m_renamable = -1;
    m_entries = std::move(entries);
    // The reset ends with no rows, so views start from an empty table and take the first chunk as
    // an ordinary insertion.
    m_shown = 0;
    endResetModel();
    showNextChunk();
}

void FileListModel::clear()
{
    // Passing m_order as the order of the empty list skips the sort. Folder and remote flag stay,
    // the generation goes up, and filled() is emitted before this returns.
    fill(m_folder, m_remote, {}, m_order);
}

void FileListModel::removeEntry(int row)
{
    if (row < 0 || row >= m_shown)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_entries.erase(m_entries.begin() + row);
    // m_cut is empty while nothing is marked; otherwise it has one flag per entry and must lose
    // this one, or the marks below would slip by a row.
    if (std::size_t(row) < m_cut.size())
        m_cut.erase(m_cut.begin() + row);
    // The renamable row is kept by number, so it follows the removal: with 5 renamable, removing
    // row 2 makes it 4, and removing row 5 itself ends the rename.
    if (m_renamable == row)
        m_renamable = -1;
    else if (m_renamable > row)
        --m_renamable;
    --m_shown;
    endRemoveRows();
}

// After the rows shown; a fill still under way shows its other rows after it.
int FileListModel::appendEntry(FileEntry entry)
{
    beginInsertRows(QModelIndex(), m_shown, m_shown);
    // Inserting at m_shown puts the entry before the rows still to come, which keeps the shown
    // rows one unbroken run at the front. m_renamable lies below m_shown and needs no shift.
    m_entries.insert(m_entries.begin() + m_shown, std::move(entry));
    if (!m_cut.empty())
        m_cut.insert(m_cut.begin() + m_shown, false);
    ++m_shown;
    endInsertRows();
    return m_shown - 1;
}

void FileListModel::setName(int row, const QString &name, const QByteArray &bytes)
{
    if (row < 0 || row >= m_shown)
        return;
    m_entries[row].name = name;
    m_entries[row].setNameBytes(bytes);
    emit dataChanged(index(row, 0), index(row, FileListColumn::COUNT - 1));
}

void FileListModel::setRenamable(int row)
{
    m_renamable = row >= 0 && row < m_shown ? row : -1;
}

void FileListModel::setCutRows(const QList<int> &rows)
{
    // Replaces any earlier marks. The flags cover the rows still to come as well, so their number
    // matches m_entries however far a fill has got; an empty list leaves no flags at all.
    m_cut.assign(rows.isEmpty() ? 0 : m_entries.size(), false);
    for (int row : rows) {
        if (row >= 0 && std::size_t(row) < m_cut.size())
            m_cut[std::size_t(row)] = true;
    }
    if (m_shown > 0)
        emit dataChanged(index(0, 0), index(m_shown - 1, FileListColumn::COUNT - 1), {Qt::ForegroundRole});
}

Qt::ItemFlags FileListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const bool named = index.isValid() && index.row() < m_shown && !entry(index.row()).name.isEmpty();
    // Only the name cell can be edited, and only in an unnamed row or the one setRenamable()
    // chose. setData() relies on this same test to refuse other edits.
    if (index.isValid() && index.row() < m_shown && index.column() == FileListColumn::Name
        && (!named || index.row() == m_renamable))
        flags |= Qt::ItemIsEditable;
    if (named)
        flags |= Qt::ItemIsDragEnabled; // dragged only where the view's owner takes drags
    return flags;
}

bool FileListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString name = value.toString();
    if (index.row() == m_renamable) {
        // Taken back before the signal, so the permission is spent even if the text is unchanged,
        // and a slot that calls setRenamable() is not undone afterwards.
        m_renamable = -1;
        if (name != entry(index.row()).name)
            emit renameEdited(index.row(), name);
    } else if (!name.isEmpty()) {
        emit nameEdited(index.row(), name);
    }
    return false; // the name is the window's to give, once the folder is made or renamed
}

// Large chunks: a view pays a fixed cost per chunk (a repaint) and little per row, so 100,000
// rows are in at once, a million after four turns of the event loop, and no turn holds it long.
void FileListModel::showNextChunk()
{
    // With 600,000 entries m_shown goes 262,144, 524,288, 600,000: one chunk within fill() and two
    // by the timer. An empty or small fill emits filled() before fill() returns, so a receiver has
    // to be connected beforehand.
    showRows(std::min(CHUNK_ROWS, int(m_entries.size()) - m_shown));
    if (isFilling())
        m_chunkTimer.start();
    else
        emit filled();
}

void FileListModel::showRows(int count)
{
    if (count <= 0)
        return;
    // The last row is inclusive, hence the -1; a count of 0 would give a last row before the
    // first, which is why it returns earlier.
    beginInsertRows(QModelIndex(), m_shown, m_shown + count - 1);
    m_shown += count;
    endInsertRows();
}

void FileListModel::setOrder(FileListSort::Order order)
{
    m_order = order;
    // Sorting works on all of m_entries and could swap hidden entries with shown ones, so the
    // remaining rows are shown first. The timer is stopped as it has nothing left to show, and
    // filled() is emitted here in its place.
    if (isFilling()) {
        m_chunkTimer.stop();
        showRows(int(m_entries.size()) - m_shown);
        emit filled();
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<int> oldRows = FileListSort::sort(m_entries, order);
    // Turns the sort's answer round: oldRows {2, 0, 1} says new row 0 was row 2, so newRowOf
    // becomes {1, 2, 0}.
    std::vector<int> newRowOf(oldRows.size());
    for (std::size_t row = 0; row < oldRows.size(); ++row)
        newRowOf[std::size_t(oldRows[row])] = int(row);
    // Views keep selection and current row as persistent indexes. Each is moved to its entry's new
    // row, between the two layout signals, or the selection would stay at the old positions on
    // other files.
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex &old : persistent)
        moved << index(newRowOf[std::size_t(old.row())], old.column());
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString FileListModel::modifiedText(qint64 secs)
{
    if (secs == FileEntry::NO_TIME)
        return QString();
    // Read from the system locale once, at the first call that gets here, and kept for the rest of
    // the run.
    static const QChar dateSeparator = separatorOf(QLocale::system().dateFormat(QLocale::ShortFormat), '/');
    static const QChar timeSeparator = separatorOf(QLocale::system().timeFormat(QLocale::ShortFormat), ':');
    const QDateTime time = QDateTime::fromSecsSinceEpoch(secs);
    if (!time.isValid())
        return QString(); // a time stamp beyond the calendar: the row stays, its time is blank
    const QDate date = time.date();
    // Day, month and minute are padded, the hour is not: 7 March 2024 at 9:05 gives "07/03/2024
    // 9:05" with the fallback separators.
    return twoDigits(date.day()) + dateSeparator + twoDigits(date.month()) + dateSeparator
           + QString::number(date.year()).rightJustified(4, '0') + ' ' + QString::number(time.time().hour())
           + timeSeparator + twoDigits(time.time().minute());
}
