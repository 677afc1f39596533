// The FTP window's drag and drop: the list's rows and the tree's folders dragged onto folders of
// either, within the window. A drag carries the places it started from (FtpDrop); a drop copies
// them with the copier Paste uses, once the drag is over: QDrag::exec runs a loop of its own, and
// the window's waits never run inside another loop.
#include "FTP.h"

#include <QDrag>
#include <QIcon>
#include <QMimeData>
#include <QPointer>
#include <QRandomGenerator>
#include <QStandardItem>
#include <QTimer>
#include <QTreeView>

#include <QCoro/QCoroSignal>

#include "FileListModel.h"
#include "FileListView.h"
#include "FtpCopier.h"
#include "FtpEngine.h"
#include "FtpFolderTree.h"
#include "LocalFilePane.h"
#include "TFTPfrmCommand.h"

namespace {

constexpr int SCROLL_MARGIN = 20; // a drag this close to the tree's top or bottom edge scrolls it

QIcon iconOf(const QModelIndex &index)
{
    return index.data(Qt::DecorationRole).value<QIcon>();
}

} // namespace

void TFTPfrm::prepareDragDrop()
{
    m_dragToken = QRandomGenerator::global()->generate64() | 1; // never 0, which no payload carries
    m_runDrag = [](QDrag &drag) { drag.exec(Qt::CopyAction, Qt::CopyAction); };
    m_ui.Tree->setDragDrop({
        [this] { startTreeDrag(); },
        [this](const QMimeData *data, const QModelIndex &, QPoint position) { return TreeDragOver(data, position); },
        [this](const QMimeData *data, const QModelIndex &node, QPoint) { TreeDragDrop(data, node); },
        true, // a folder pressed in order to drag it is not opened: the list keeps the folder to drop on
    });
    m_ui.List->setDragDrop({
        [this] { startListDrag(); },
        [this](const QMimeData *data, const QModelIndex &row, QPoint) { return ListDragOver(data, row); },
        [this](const QMimeData *data, const QModelIndex &row, QPoint) { ListDragDrop(data, row); },
    });
}

// --- starting a drag -----------------------------------------------------------------------------

// The node pressed is the one dragged, whether or not the selection has come to it yet.
void TFTPfrm::startTreeDrag()
{
    const QModelIndex pressed = FNodeUnderMouse.isValid() ? QModelIndex(FNodeUnderMouse) : m_ui.Tree->currentIndex();
    const std::optional<TNodeInfo> node = FtpFolderTree::info(pressed);
    if (!node)
        return;
    startDrag({m_dragToken, FtpDrop::Source::Tree, {FtpPlace {node->Socket, node->IP, node->folderText()}}},
              iconOf(pressed));
}

void TFTPfrm::startListDrag()
{
    FtpDrop::Payload payload {m_dragToken, FtpDrop::Source::List, {}};
    const QList<int> rows = m_ui.List->selectedRows();
    for (int row : rows) {
        if (const std::optional<FtpPlace> place = placeOfRow(row))
            payload.places << *place; // not the unnamed new-folder row
    }
    if (!payload.places.isEmpty())
        startDrag(payload, iconOf(m_ui.List->model()->index(rows.first(), 0)));
}

void TFTPfrm::startDrag(const FtpDrop::Payload &payload, const QIcon &icon)
{
    auto *data = new QMimeData;
    data->setData(FtpDrop::MIME_TYPE, FtpDrop::encode(payload));
    auto *drag = new QDrag(this); // Qt deletes it once the drag is over
    drag->setMimeData(data);
    if (!icon.isNull())
        drag->setPixmap(icon.pixmap(32));
    const QPointer<TFTPfrm> self(this);
    m_dragging = true;
    m_runDrag(*drag);
    if (!self)
        return;
    m_dragging = false;
    QTimer::singleShot(0, this, &TFTPfrm::dragFinished); // from the window's own loop
}

// Only drags of this window's, and none while the window is busy.
bool TFTPfrm::takesDrag(const QMimeData *data) const
{
    return !m_busy.isBusy() && data && FtpDrop::windowOf(data->data(FtpDrop::MIME_TYPE)) == m_dragToken;
}

// --- over ----------------------------------------------------------------------------------------

// TreeDragOver: any place of the tree.
bool TFTPfrm::TreeDragOver(const QMimeData *data, QPoint position)
{
    scrollWhileDragging(position);
    return takesDrag(data);
}

// One node per drag-over event, when the pointer is near the top or the bottom edge.
void TFTPfrm::scrollWhileDragging(QPoint position)
{
    QTreeView *tree = m_ui.Tree;
    const QModelIndex first = tree->indexAt(QPoint(0, 0));
    if (!first.isValid())
        return;
    QModelIndex next;
    if (position.y() < SCROLL_MARGIN)
        next = tree->indexAbove(first);
    else if (position.y() > tree->viewport()->height() - SCROLL_MARGIN)
        next = tree->indexBelow(first);
    if (!next.isValid())
        return;
    tree->scrollTo(next, QAbstractItemView::PositionAtTop);
    tree->viewport()->repaint();
}

// ListDragOver: a folder row, or the list's empty part.
bool TFTPfrm::ListDragOver(const QMimeData *data, const QModelIndex &row)
{
    if (!takesDrag(data))
        return false;
    if (!row.isValid())
        return true;
    const std::optional<FtpPlace> place = placeOfRow(row.row());
    return place && place->isFolder();
}

// --- the drops -----------------------------------------------------------------------------------

void TFTPfrm::TreeDragDrop(const QMimeData *data, const QModelIndex &node)
{
    if (!takesDrag(data))
        return;
    const std::optional<FtpDrop::Payload> drag = FtpDrop::decode(data->data(FtpDrop::MIME_TYPE));
    if (!drag)
        return;
    const std::optional<TNodeInfo> info = FtpFolderTree::info(node);
    std::optional<FtpPlace> target;
    if (info)
        target = FtpPlace {info->Socket, info->IP, info->folderText()};
    runDrop(FtpDrop::onTree(*drag, target), info ? QPersistentModelIndex(node) : QPersistentModelIndex());
}

void TFTPfrm::ListDragDrop(const QMimeData *data, const QModelIndex &row)
{
    if (!ListDragOver(data, row))
        return;
    const std::optional<FtpDrop::Payload> drag = FtpDrop::decode(data->data(FtpDrop::MIME_TYPE));
    if (!drag)
        return;
    const std::optional<FtpPlace> target = row.isValid() ? placeOfRow(row.row()) : std::nullopt;
    runDrop(FtpDrop::onList(*drag, FtpPlace {FSocket, FServerIP, FCurrentFolder}, target), QPersistentModelIndex());
}

// The window is busy from the drop on; the copies begin when the drag is over. An Abort ends the
// drop after the entry under way. A node dropped on opens with its folders read again.
QCoro::Task<> TFTPfrm::runDrop(FtpDrop::Plan plan, QPersistentModelIndex targetNode)
{
    m_engine->clearCancel();
    Command command(this);
    co_await dragEnded();
    if (command.closing())
        co_return;
    if (plan.alert) {
        beeps();
        co_return;
    }
    if (plan.sources.isEmpty())
        co_return;
    prepareCopies(int(plan.sources.size()));
    for (const FtpPlace &source : plan.sources) {
        co_await m_copier->copy(source, plan.destinationFolder);
        if (command.closing())
            co_return;
        if (m_engine->isCancelled())
            break;
    }
    m_ui.DesactivarGauges();
    if (m_engine->isCancelled())
        co_return;
    if (targetNode.isValid())
        co_await openDropTarget(targetNode);
    if (!command.closing())
        co_await showIfCurrent(plan.destinationFolder);
}

QCoro::Task<> TFTPfrm::dragEnded()
{
    if (m_dragging)
        co_await qCoro(this, &TFTPfrm::dragFinished);
}

// The node's sub-folders are read again (the copied ones among them) and it opens on them.
QCoro::Task<> TFTPfrm::openDropTarget(QPersistentModelIndex node)
{
    const std::optional<TNodeInfo> info = FtpFolderTree::info(node);
    if (!info)
        co_return;
    if (info->isRemote())
        co_await fesLIST(info->Socket, info->folderText(), node, false);
    else
        co_await m_pane->MostrarDirectoris(node);
    if (!isClosing() && node.isValid())
        m_pane->expandQuietly(node);
}
