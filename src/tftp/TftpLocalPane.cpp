/*
 * Shows one folder at a time in a sortable list, with an edit above it for typing a path. Typing,
 * double-clicking a folder and refreshing go through showFolder, which is the one place that
 * changes the folder and replaces the model. Until its first successful call there is no model,
 * which the counting and selection methods allow for.
 */
#include "TftpLocalPane.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>

#include "Desktop.h"

TftpLocalPane::TftpLocalPane(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_folderEdit = new QLineEdit(this);
    m_folderEdit->setObjectName("LocalFolderEdit");
    m_folderEdit->setToolTip("Local folder");
    connect(m_folderEdit, &QLineEdit::editingFinished, this, &TftpLocalPane::folderEdited);
    layout->addWidget(m_folderEdit);

    List = new QTreeView(this);
    List->setObjectName("List");
    List->setRootIsDecorated(false);
    List->setItemsExpandable(false);
    List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setSortingEnabled(true);
    List->sortByColumn(0, Qt::AscendingOrder);
    QPalette navy = List->palette();
    navy.setColor(QPalette::Text, Qt::darkBlue);
    List->setPalette(navy);
    connect(List, &QTreeView::doubleClicked, this, &TftpLocalPane::opened);
    layout->addWidget(List, 1);
}

bool TftpLocalPane::showFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir()) {
        m_folderEdit->setText(m_folder);
        return false;
    }
    // Cleaning turns /a/b/.. from the parent entry into /a, and the next step makes that /a/.
    // refresh() passes m_folder itself, so `folder` must not be read after this assignment.
    m_folder = QDir::cleanPath(info.absoluteFilePath());
    if (!m_folder.endsWith('/'))
        m_folder += '/';
    m_folderEdit->setText(m_folder);
    // A fresh model each time: a refresh reads the folder again instead of trusting a watcher.
    QFileSystemModel *old = m_model;
    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllEntries | QDir::NoDot | QDir::Hidden | QDir::System);
    m_model->setReadOnly(true);
    m_model->setRootPath(m_folder);
    List->setModel(m_model);
    List->setRootIndex(m_model->index(m_folder));
    List->header()->resizeSection(0, 150);
    // setModel gives the view a new selection model, so this connection has to be made again for
    // each folder.
    connect(List->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TftpLocalPane::selectionChanged);
    connect(m_model, &QFileSystemModel::directoryLoaded, this, &TftpLocalPane::listed);
    // Deleted only after the view has moved to the new model.
    delete old;
    emit selectionChanged();
    return true;
}

QModelIndex TftpLocalPane::firstSelected() const
{
    if (!List->selectionModel())
        return QModelIndex();
    QModelIndexList rows = List->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return QModelIndex();
    // selectedRows() need not follow the order of the rows on screen, so the topmost row is
    // searched for.
    return *std::min_element(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
}

QString TftpLocalPane::selectedFileName() const
{
    const QModelIndex index = firstSelected();
    if (!index.isValid() || m_model->isDir(index))
        return QString();
    return m_model->fileName(index);
}

int TftpLocalPane::entryCount() const
{
    const int rows = m_model ? m_model->rowCount(List->rootIndex()) : 0;
    // Below the root one row is "..": 5 rows count as 4, and 0 rows, before the listing is in,
    // stay 0.
    return QDir(m_folder).isRoot() ? rows : qMax(0, rows - 1);
}

int TftpLocalPane::selectedCount() const
{
    return List->selectionModel() ? int(List->selectionModel()->selectedRows().size()) : 0;
}

void TftpLocalPane::folderEdited()
{
    // editingFinished also comes when the edit loses focus; an unchanged text then neither lists
    // the folder again nor beeps.
    if (m_folderEdit->text() != m_folder && !showFolder(m_folderEdit->text()))
        Desktop::instance().beep();
}

void TftpLocalPane::opened(const QModelIndex &index)
{
    if (m_model->isDir(index))
        showFolder(m_model->filePath(index));
    else
        Desktop::instance().openUrl(m_model->filePath(index));
}
