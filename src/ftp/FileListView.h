#pragma once

#include <QList>
#include <QStackedWidget>

#include "ListingEntry.h"

class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QStandardItemModel;
class QTableView;

// The FTP window's file list (List): the entries of the current folder, shown as a report with
// columns or as icons or a list of names. One model and one selection serve every view style, so a
// change of style keeps what is selected. Rows are filled by the listing code; each row holds the
// name, then size, type, modification time, attribute text and the folder that holds the entry.
class FileListView : public QStackedWidget {
    Q_OBJECT

public:
    enum class ViewStyle { LargeIcons, SmallIcons, List, Report };
    enum Column { NameColumn, SizeColumn, TypeColumn, ModifiedColumn, AttributesColumn, PathColumn, COLUMNS };

    explicit FileListView(QWidget *parent = nullptr);

    QStandardItemModel *model() const { return m_model; }
    QItemSelectionModel *selectionModel() const { return m_selection; }
    QAbstractItemView *currentView() const;

    void setViewStyle(ViewStyle style);
    ViewStyle viewStyle() const { return m_style; }
    void setGridShown(bool shown);
    bool gridShown() const;
    void setTextColor(const QColor &color);

    int itemCount() const;
    QList<int> selectedRows() const; // in row order
    int selectedCount() const { return int(selectedRows().size()); }
    bool hasFocusWithin() const;

    void selectAll();
    void invertSelection();
    void clear(); // removes every row, keeps the columns

    // One entry of a server folder: name, size, type, modified, attributes and the folder holding
    // it; the name's bytes as listed (nameBytes) and the row's image number (4 folder, 5 file,
    // 7 link) go with it.
    void addRemoteRow(const ListingEntry &entry, const QString &folder);
    QByteArray nameBytes(int row) const;
    int image(int row) const;

signals:
    void mouseMoved(); // the pointer moved over the list

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QAbstractItemView *view);

    QStandardItemModel *m_model = nullptr;
    QItemSelectionModel *m_selection = nullptr;
    QTableView *m_report = nullptr;
    QListView *m_icons = nullptr;
    ViewStyle m_style = ViewStyle::Report;
};
