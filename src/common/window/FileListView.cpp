#include "FileListView.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QListView>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>

#include "BusyState.h"
#include "Desktop.h"
#include "FileListModel.h"
#include "StandardIcons.h"

namespace {

const int COLUMN_WIDTHS[FileListColumn::COUNT] = {150, 80, 45, 105, 70, 0};

constexpr int ICON_BATCH_ROWS = 1000;

QItemSelectionRange rowsRange(const QAbstractItemModel *model, int first, int last)
{
    return QItemSelectionRange(model->index(first, 0), model->index(last, FileListColumn::COUNT - 1));
}

// Every item of the icon views is one cell of the grid: with uniform item sizes (which lay out a
// folder of any size at once) the first item's size would otherwise cut every other name short.
class GridCellDelegate : public QStyledItemDelegate {
public:
    explicit GridCellDelegate(QListView *view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QSize grid = m_view->gridSize();
        return grid.isValid() ? grid : QStyledItemDelegate::sizeHint(option, index);
    }

private:
    QListView *m_view;
};

} // namespace

FileListView::FileListView(QWidget *parent)
    : QStackedWidget(parent), m_model(new FileListModel(this)), m_selection(new QItemSelectionModel(m_model, this)),
      m_report(new OwnerDragView<QTableView>(this)), m_icons(new OwnerDragView<QListView>(this))
{
    setObjectName("List");
    setIcons();

    m_report->setObjectName("ListReport");
    m_report->setModel(m_model);
    m_report->setSelectionModel(m_selection);
    m_report->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_report->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_report->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_report->setShowGrid(false);
    m_report->setWordWrap(false);
    m_report->verticalHeader()->hide();
    m_report->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_report->verticalHeader()->setDefaultSectionSize(m_report->fontMetrics().height() + 4);
    m_report->horizontalHeader()->setHighlightSections(false);
    m_report->horizontalHeader()->setStretchLastSection(false);
    m_report->horizontalHeader()->setSectionsClickable(true);
    for (int column = 0; column < FileListColumn::COUNT; ++column)
        m_report->setColumnWidth(column, COLUMN_WIDTHS[column]);
    // Wide enough for a whole date and time in the font in use: a time is never cut short.
    const int timeWidth = m_report->fontMetrics().horizontalAdvance("00/00/0000 00:00") + 2 * m_report->fontMetrics().averageCharWidth();
    m_report->setColumnWidth(FileListColumn::Modified, qMax(COLUMN_WIDTHS[FileListColumn::Modified], timeWidth));
    m_report->setColumnHidden(FileListColumn::Path, true);
    connect(m_report->horizontalHeader(), &QHeaderView::sectionClicked, this, &FileListView::ListColumnClick);

    m_icons->setObjectName("ListIcons");
    m_icons->setModel(m_model);
    m_icons->setSelectionModel(m_selection);
    m_icons->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_icons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_icons->setUniformItemSizes(true);
    m_icons->setItemDelegate(new GridCellDelegate(m_icons));
    m_icons->setLayoutMode(QListView::Batched);
    m_icons->setBatchSize(ICON_BATCH_ROWS);
    m_icons->setResizeMode(QListView::Adjust);

    addWidget(m_report);
    addWidget(m_icons);
    watch(m_report);
    watch(m_icons);
    setViewStyle(ViewStyle::Report);

    connect(m_model, &QAbstractItemModel::modelReset, this, &FileListView::countsChanged);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &FileListView::countsChanged);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &FileListView::countsChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &FileListView::countsChanged);
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, &FileListView::countsChanged);
}

// One icon per kind of row, shared by every row of that kind.
void FileListView::setIcons()
{
    const QIcon folder = StandardIcons::icon(style(), QStyle::SP_DirIcon);
    const QIcon file = StandardIcons::icon(style(), QStyle::SP_FileIcon);
    QIcon hidden;
    for (const int side : {16, 32})
        hidden.addPixmap(file.pixmap(side, QIcon::Disabled));
    m_model->setIcon(0, folder);
    m_model->setIcon(1, file);
    m_model->setIcon(2, hidden);
    m_model->setIcon(4, folder);
    m_model->setIcon(5, file);
    m_model->setIcon(7, StandardIcons::icon(style(), QStyle::SP_FileLinkIcon));
}

void FileListView::watch(QAbstractItemView *view)
{
    view->setMouseTracking(true);
    view->viewport()->setMouseTracking(true);
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
    connect(view, &QAbstractItemView::doubleClicked, this, &FileListView::rowDoubleClicked);
}

void FileListView::setKeyHandlers(KeyHandler down, KeyHandler up)
{
    m_keyDown = std::move(down);
    m_keyUp = std::move(up);
}

bool FileListView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        emit mouseMoved();
        break;
    case QEvent::KeyPress:
        if (m_keyDown && m_keyDown(*static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::KeyRelease:
        if (m_keyUp && m_keyUp(*static_cast<QKeyEvent *>(event)))
            return true;
        break;
    default:
        break;
    }
    return QStackedWidget::eventFilter(watched, event);
}

void FileListView::setDragDrop(const ItemDragDrop &handlers)
{
    m_report->setDragDrop(handlers);
    m_icons->setDragDrop(handlers);
}

void FileListView::editName(int row)
{
    const QModelIndex name = m_model->index(row, FileListColumn::Name);
    m_selection->setCurrentIndex(name, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    currentView()->setFocus();
    currentView()->scrollTo(name);
    currentView()->edit(name);
}

bool FileListView::isEditing() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && focus != currentView() && currentView()->isAncestorOf(focus);
}

QAbstractItemView *FileListView::currentView() const
{
    return m_style == ViewStyle::Report ? static_cast<QAbstractItemView *>(m_report) : m_icons;
}

void FileListView::setViewStyle(ViewStyle style)
{
    const bool hadFocus = hasFocusWithin();
    m_style = style;
    switch (style) {
    case ViewStyle::LargeIcons:
        m_icons->setViewMode(QListView::IconMode);
        m_icons->setFlow(QListView::LeftToRight);
        m_icons->setIconSize(QSize(32, 32));
        m_icons->setGridSize(QSize(96, 64));
        break;
    case ViewStyle::SmallIcons:
        m_icons->setViewMode(QListView::ListMode);
        m_icons->setFlow(QListView::LeftToRight);
        m_icons->setIconSize(QSize(16, 16));
        m_icons->setGridSize(QSize(150, 20));
        break;
    case ViewStyle::List:
        m_icons->setViewMode(QListView::ListMode);
        m_icons->setFlow(QListView::TopToBottom);
        m_icons->setIconSize(QSize(16, 16));
        m_icons->setGridSize(QSize(150, 20));
        break;
    case ViewStyle::Report:
        break;
    }
    m_icons->setWrapping(true);
    m_icons->setMovement(QListView::Static);
    m_icons->applyDragDrop(); // the mode and the movement set drags by themselves
    setCurrentWidget(currentView());
    setFocusProxy(currentView());
    if (hadFocus)
        currentView()->setFocus();
}

void FileListView::setGridShown(bool shown)
{
    m_report->setShowGrid(shown);
}

bool FileListView::gridShown() const
{
    return m_report->showGrid();
}

void FileListView::setTextColor(const QColor &color)
{
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(m_report), static_cast<QAbstractItemView *>(m_icons)}) {
        QPalette palette = view->palette();
        palette.setColor(QPalette::Text, color);
        view->setPalette(palette);
    }
}

int FileListView::itemCount() const
{
    return m_model->rowCount();
}

// The icon views select the name only, the report the whole row: a row counts once either way.
// One pass over the ranges, so a selection of every row of a large folder costs no more than it.
std::vector<bool> FileListView::selectedMarks() const
{
    std::vector<bool> marks(std::size_t(m_model->rowCount()), false);
    for (const QItemSelectionRange &range : m_selection->selection()) {
        for (int row = range.top(); row <= range.bottom() && row < int(marks.size()); ++row)
            marks[std::size_t(row)] = true;
    }
    return marks;
}

QList<int> FileListView::selectedRows() const
{
    const std::vector<bool> marks = selectedMarks();
    QList<int> rows;
    for (std::size_t row = 0; row < marks.size(); ++row) {
        if (marks[row])
            rows << int(row);
    }
    return rows;
}

int FileListView::selectedCount() const
{
    const std::vector<bool> marks = selectedMarks();
    return int(std::count(marks.begin(), marks.end(), true));
}

bool FileListView::hasFocusWithin() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

void FileListView::selectAll()
{
    if (m_model->rowCount() == 0)
        return;
    QItemSelection all;
    all.append(rowsRange(m_model, 0, m_model->rowCount() - 1));
    m_selection->select(all, QItemSelectionModel::ClearAndSelect);
}

// The unselected rows, as runs of rows rather than one range per row.
void FileListView::invertSelection()
{
    const std::vector<bool> marks = selectedMarks();
    QItemSelection inverted;
    int first = -1;
    for (int row = 0; row <= int(marks.size()); ++row) {
        const bool unselected = row < int(marks.size()) && !marks[std::size_t(row)];
        if (unselected && first < 0)
            first = row;
        if (!unselected && first >= 0) {
            inverted.append(rowsRange(m_model, first, row - 1));
            first = -1;
        }
    }
    m_selection->select(inverted, QItemSelectionModel::ClearAndSelect);
}

void FileListView::clear()
{
    m_model->clear();
}

void FileListView::ListColumnClick(int column)
{
    if (m_busy && m_busy->isBusy()) {
        Desktop::instance().beep();
        return;
    }
    const std::optional<FileListSort::Order> order = FileListSort::orderOfColumn(column, m_model->isRemote());
    if (!order) {
        emit sortRefused();
        return;
    }
    m_model->setOrder(*order);
}

QString FileListView::statusText(const QString &folder) const
{
    return QString("%1 - [Total Files : %2] - [Selected Files : %3]").arg(folder).arg(itemCount()).arg(selectedCount());
}
