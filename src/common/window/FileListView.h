#pragma once

#include <functional>

#include <QList>
#include <QStackedWidget>

#include "FileListColumn.h"
#include "OwnerDragView.h"

class BusyState;
class FileListModel;
class QAbstractItemView;
class QItemSelectionModel;
class QKeyEvent;
class QListView;
class QTableView;

// A window's file list (List): the rows of one FileListModel shown as a report with columns, or as
// large icons, small icons or a list of names. One model and one selection serve every view style,
// so a change of style keeps what is selected. The icon views lay out in batches, so a folder of
// any size shows at once.
class FileListView : public QStackedWidget {
    Q_OBJECT

public:
    enum class ViewStyle { LargeIcons, SmallIcons, List, Report };

    explicit FileListView(QWidget *parent = nullptr);

    FileListModel *model() const { return m_model; }
    QItemSelectionModel *selectionModel() const { return m_selection; }
    QAbstractItemView *currentView() const;

    // While it is busy a click on a column only beeps.
    void setBusyState(const BusyState *busy) { m_busy = busy; }

    // ListKeyDown and ListKeyUp: each sees the list's keys first and returns true to swallow one.
    using KeyHandler = std::function<bool(const QKeyEvent &key)>;
    void setKeyHandlers(KeyHandler down, KeyHandler up);

    // Rows dragged from the list and drags over it go to the owner (both view styles); unset, the
    // list neither starts nor takes a drag.
    void setDragDrop(const ItemDragDrop &handlers);

    // The in-place edit of a row's name (an unnamed new-folder row); isEditing while it is open.
    void editName(int row);
    bool isEditing() const;

    void setViewStyle(ViewStyle style);
    ViewStyle viewStyle() const { return m_style; }
    void setGridShown(bool shown);
    bool gridShown() const;
    void setTextColor(const QColor &color);

    int itemCount() const;
    QList<int> selectedRows() const; // in row order
    int selectedCount() const;       // QuantsSeleccionats
    bool hasFocusWithin() const;

    void selectAll();
    void invertSelection();
    void clear(); // removes every row, keeps the columns

    // ListColumnClick: the column becomes the sort column and the rows are sorted, when it can be:
    // the plain beep while busy, sortRefused() for a column that does not sort.
    void ListColumnClick(int column);

    // "<folder> - [Total Files : n] - [Selected Files : m]", folders and links counted as files.
    QString statusText(const QString &folder) const;

signals:
    void mouseMoved();    // the pointer moved over the list
    void rowDoubleClicked(); // ListDblClick
    void countsChanged(); // rows came or went, or the selection changed
    void sortRefused();   // the window sounds its alert

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QAbstractItemView *view);
    void setIcons();
    std::vector<bool> selectedMarks() const;

    FileListModel *m_model = nullptr;
    QItemSelectionModel *m_selection = nullptr;
    OwnerDragView<QTableView> *m_report = nullptr;
    OwnerDragView<QListView> *m_icons = nullptr;
    const BusyState *m_busy = nullptr;
    KeyHandler m_keyDown;
    KeyHandler m_keyUp;
    ViewStyle m_style = ViewStyle::Report;
};
