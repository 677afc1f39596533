/*
 * Keeps one item model and one selection model behind two stacked pages, a table for the report
 * and a list view for the three other styles. addRemoteRow turns a listing entry into six cells
 * and stores the raw name bytes and an image number on the name cell, where nameBytes and image
 * find them again by row. setViewStyle reshapes the list view and swaps the visible page without
 * touching rows or selection. Mouse moves over either page are caught by an event filter and
 * passed on as mouseMoved.
 */
#include "FileListView.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QStyle>
#include <QStandardItemModel>
#include <QTableView>

namespace {

struct ColumnInfo {
    const char *caption;
    int width;
    Qt::Alignment alignment;
};

// Indexed by the Column enumeration, so the order here must match it. Path has no width because
// the constructor hides that column.
const ColumnInfo COLUMN_INFO[FileListView::COLUMNS] = {
    {"Name", 150, Qt::AlignLeft},    {"Size (bytes)", 80, Qt::AlignRight}, {"Type", 45, Qt::AlignLeft},
    {"Modified", 105, Qt::AlignLeft}, {"Atribs", 70, Qt::AlignLeft},       {"Path", 0, Qt::AlignLeft},
};

// Both roles are set on the name cell only; reading them from another column finds nothing.
constexpr int NAME_BYTES_ROLE = Qt::UserRole + 1;
constexpr int IMAGE_ROLE = Qt::UserRole + 2;

} // namespace

// m_selection is built from m_model, so the model has to stay declared before it in the class.
FileListView::FileListView(QWidget *parent)
    : QStackedWidget(parent), m_model(new QStandardItemModel(0, COLUMNS, this)),
      m_selection(new QItemSelectionModel(m_model, this)), m_report(new QTableView(this)),
      m_icons(new QListView(this))
{
    setObjectName("List");
    for (int column = 0; column < COLUMNS; ++column) {
        m_model->setHeaderData(column, Qt::Horizontal, QString::fromLatin1(COLUMN_INFO[column].caption));
        m_model->setHeaderData(column, Qt::Horizontal, int(COLUMN_INFO[column].alignment | Qt::AlignVCenter),
                               Qt::TextAlignmentRole);
    }

    m_report->setObjectName("ListReport");
    m_report->setModel(m_model);
    // Must come after setModel, which gives the view a new selection model of its own.
    m_report->setSelectionModel(m_selection);
    m_report->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_report->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view never opens an editor by itself on a key or double click; code has to start one.
    m_report->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_report->setShowGrid(false);
    m_report->setWordWrap(false);
    m_report->verticalHeader()->hide();
    m_report->verticalHeader()->setDefaultSectionSize(m_report->fontMetrics().height() + 4);
    m_report->horizontalHeader()->setHighlightSections(false);
    m_report->horizontalHeader()->setStretchLastSection(false);
    for (int column = 0; column < COLUMNS; ++column) {
        m_report->setColumnWidth(column, COLUMN_INFO[column].width);
    }
    // Hidden from view only: the folder text can still be read through the model.
    m_report->setColumnHidden(PathColumn, true);

    m_icons->setObjectName("ListIcons");
    m_icons->setModel(m_model);
    m_icons->setSelectionModel(m_selection);
    m_icons->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_icons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_icons->setWrapping(true);
    m_icons->setResizeMode(QListView::Adjust);

    addWidget(m_report);
    addWidget(m_icons);
    watch(m_report);
    watch(m_icons);
    // Comes last because setCurrentWidget needs pages that have already been added.
    setViewStyle(ViewStyle::Report);
}

void FileListView::watch(QAbstractItemView *view)
{
    // Without tracking, Qt reports moves only while a button is held. The filter sits on the
    // viewport because that is the widget which receives a scroll area's mouse events.
    view->setMouseTracking(true);
    view->viewport()->setMouseTracking(true);
    view->viewport()->installEventFilter(this);
}

bool FileListView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove)
        emit mouseMoved();
    // The move is only observed; passing it on lets the view still handle it.
    return QStackedWidget::eventFilter(watched, event);
}

QAbstractItemView *FileListView::currentView() const
{
    return m_style == ViewStyle::Report ? static_cast<QAbstractItemView *>(m_report) : m_icons;
}

void FileListView::setViewStyle(ViewStyle style)
{
    // Read before the page changes, since hiding the focused view takes the focus away from it.
    const bool hadFocus = hasFocusWithin();
    // Set before currentView() is called below, which chooses the page from it.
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
    // Entries run on into further rows, or into further columns in the List style where the flow
    // is top to bottom.
    m_icons->setWrapping(true);
    setCurrentWidget(currentView());
    // Focus given to this widget goes to the visible view, so the proxy must follow each style
    // change.
    setFocusProxy(currentView());
    if (hadFocus)
        currentView()->setFocus();
}

void FileListView::setGridShown(bool shown)
{
    // Only the report has a grid; the setting is kept while another style is shown.
    m_report->setShowGrid(shown);
}

bool FileListView::gridShown() const
{
    return m_report->showGrid();
}

void FileListView::setTextColor(const QColor &color)
{
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(m_report), static_cast<QAbstractItemView *>(m_icons)}) {
        // Changes a copy of the view's own palette, so its other colours stay as they were.
        QPalette palette = view->palette();
        palette.setColor(QPalette::Text, color);
        view->setPalette(palette);
    }
}

int FileListView::itemCount() const
{
    return m_model->rowCount();
}

QList<int> FileListView::selectedRows() const
{
    // The icon views select the name only, the report the whole row: a row counts once either way.
    QList<int> rows;
    // There is one index per selected cell: after selectAll on two rows, twelve indexes give rows
    // 0 and 1.
    for (const QModelIndex &index : m_selection->selectedIndexes()) {
        if (!rows.contains(index.row()))
            rows << index.row();
    }
    // Indexes come in the order of the selected ranges, so picking row 5 and then row 2 still has
    // to yield 2, 5.
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool FileListView::hasFocusWithin() const
{
    // Null when no widget of the application has the focus. Descendants count, so an open cell
    // editor is also inside.
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

void FileListView::selectAll()
{
    // An empty model has no valid corner cells to span a range.
    if (m_model->rowCount() == 0)
        return;
    const QItemSelection all(m_model->index(0, 0), m_model->index(m_model->rowCount() - 1, COLUMNS - 1));
    m_selection->select(all, QItemSelectionModel::ClearAndSelect);
}

// Works on whole rows: with four rows and 1 and 3 selected, 0 and 2 end up selected. A row with
// just its name selected counts as selected and is dropped. If all rows were selected, the result
// is an empty selection.
void FileListView::invertSelection()
{
    const QList<int> selected = selectedRows();
    QItemSelection inverted;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (!selected.contains(row))
            inverted.select(m_model->index(row, 0), m_model->index(row, COLUMNS - 1));
    }
    m_selection->select(inverted, QItemSelectionModel::ClearAndSelect);
}

void FileListView::clear()
{
    // The model's own clear() would also remove the columns and their headers.
    m_model->removeRows(0, m_model->rowCount());
}

void FileListView::addRemoteRow(const ListingEntry &entry, const QString &folder)
{
    // Peer text is shown as text; a name that is no UTF-8 still shows, its bytes kept apart.
    auto *name = new QStandardItem(entry.displayName);
    name->setData(entry.name, NAME_BYTES_ROLE);
    const int image = entry.image();
    name->setData(image, IMAGE_ROLE);
    // Any image number other than 4 and 7 gets the plain file icon.
    const QStyle::StandardPixmap pixmap = image == 4 ? QStyle::SP_DirIcon
                                          : image == 7 ? QStyle::SP_FileLinkIcon
                                                       : QStyle::SP_FileIcon;
    name->setIcon(style()->standardIcon(pixmap));
    // Folders and links leave the size cell blank.
    const bool file = entry.kind == ListingEntry::Kind::File;
    // The cells must follow the order of the Column enumeration.
    QList<QStandardItem *> row {name,
                                new QStandardItem(file ? QString::fromUtf8(entry.sizeText) : QString()),
                                new QStandardItem(QString::fromUtf8(entry.type())),
                                new QStandardItem(QString::fromUtf8(entry.modified)),
                                new QStandardItem(QString::fromUtf8(entry.attributes)),
                                new QStandardItem(folder)};
    for (int column = 0; column < COLUMNS; ++column)
        row[column]->setTextAlignment(COLUMN_INFO[column].alignment | Qt::AlignVCenter);
    // The model takes ownership of the items here.
    m_model->appendRow(row);
}

QByteArray FileListView::nameBytes(int row) const
{
    // An invalid row, or one without this role, gives an empty array; image() gives 0 in the same
    // cases.
    return m_model->index(row, NameColumn).data(NAME_BYTES_ROLE).toByteArray();
}

int FileListView::image(int row) const
{
    return m_model->index(row, NameColumn).data(IMAGE_ROLE).toInt();
}
