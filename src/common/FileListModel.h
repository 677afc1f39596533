#pragma once

#include <array>
#include <vector>

#include <QAbstractTableModel>
#include <QIcon>
#include <QTimer>

#include "FileEntry.h"
#include "FileListSort.h"

// The rows of a file list (List): the entries of one folder, local or remote, held as stored
// values. The texts of the columns are made when a view asks, each kind of row shares one icon,
// and a fill shows its rows in chunks, one chunk per turn of the event loop, so that a folder of
// any size never holds the program up. The rows are always in the model's order.
class FileListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int CHUNK_ROWS = 262144;
    static constexpr int IMAGE_ROLE = Qt::UserRole + 1; // the row's image number (FileEntry::image)
    static constexpr int IMAGES = 8;

    explicit FileListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setIcon(int image, const QIcon &icon);

    // The entries of the folder (a folder text, local or remote) replace the rows. They are sorted
    // unless they come sorted in the model's order already; the first chunk is shown at once, the
    // rest follow.
    void fill(const QString &folder, bool remote, FileEntries entries,
              std::optional<FileListSort::Order> sortedBy = {});
    void clear();
    bool isFilling() const { return m_shown < int(m_entries.size()); }

    // Single rows, as Delete and New Folder change a folder in place (no new fill). An unnamed row
    // (a new folder) is the only one whose name can be edited; the text typed is offered through
    // nameEdited() and the row keeps no name until setName().
    void removeEntry(int row);
    int appendEntry(FileEntry entry);
    void setName(int row, const QString &name, const QByteArray &bytes);
    // Rename: the row's name can be edited once; a new name is offered through renameEdited().
    void setRenamable(int row);
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The order of every later fill too. Sorting shows the rows still to come first; a selection
    // stays on its rows.
    FileListSort::Order order() const { return m_order; }
    void setOrder(FileListSort::Order order);

    // Cut marks: the rows a Cut recorded are drawn dimmed until the next Copy or Cut or fill.
    void setCutRows(const QList<int> &rows);
    bool isCut(int row) const { return row >= 0 && std::size_t(row) < m_cut.size() && m_cut[std::size_t(row)]; }

    // Counts the fills (clearing is one): a load that finds it changed since it began was overtaken.
    quint64 generation() const { return m_generation; }

    const QString &folder() const { return m_folder; }
    bool isRemote() const { return m_remote; }
    const FileEntry &entry(int row) const { return m_entries[row]; }
    const FileEntries &entries() const { return m_entries; } // the rows still to come too

    static QString modifiedText(qint64 secs); // dd/mm/yyyy h:nn in local time, the locale's separators

signals:
    void filled(); // the last row of a fill is shown
    void nameEdited(int row, const QString &name); // ListEdited of an unnamed row
    void renameEdited(int row, const QString &name); // ListEdited of a row being renamed

private:
    void showNextChunk();
    void showRows(int count);
    QVariant displayText(const FileEntry &entry, int column) const;

    FileEntries m_entries;
    int m_shown = 0; // rows the views know of
    QString m_folder;
    bool m_remote = false;
    quint64 m_generation = 0;
    std::vector<bool> m_cut; // empty while no row is marked
    int m_renamable = -1;
    FileListSort::Order m_order = FileListSort::Order::Name;
    std::array<QIcon, IMAGES> m_icons;
    QTimer m_chunkTimer;
};
