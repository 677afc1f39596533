#pragma once

#include <functional>
#include <utility>

#include <QAbstractItemView>
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>

// What an item view's owner does with drags, in place of the view's own: Qt's drop would insert the
// dropped items into the model, and its drag removes the dragged ones after a move. Each handler
// gets the item under the pointer (invalid over the empty part) and the pointer in the viewport.
struct ItemDragDrop {
    std::function<void()> start; // the mouse was pressed on an item and moved: a drag begins
    std::function<bool(const QMimeData *data, const QModelIndex &under, QPoint position)> over; // accepted?
    std::function<void(const QMimeData *data, const QModelIndex &under, QPoint position)> drop;
    // A plain press on an item selects it only once the mouse is released without a drag: the
    // item pressed in order to drag it does not become the current one.
    bool selectOnRelease = false;
};

// An item view whose drags its owner handles (ItemDragDrop). The press and the move that start a drag
// stay the view's (a press on a selected row keeps the selection for the drag), unless the owner
// asks for selection on release; while a drag is accepted over an item, the item is framed as the
// drop target.
template <class View>
class OwnerDragView : public View {
public:
    using View::View;

    void setDragDrop(ItemDragDrop handlers)
    {
        m_handlers = std::move(handlers);
        applyDragDrop();
    }

    // Puts drags back on after a change of the view's own settings that switched them (a QListView's
    // view mode and movement do).
    void applyDragDrop()
    {
        this->setDragDropMode(m_handlers.start ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
        this->setDropIndicatorShown(false);
        this->viewport()->setAcceptDrops(bool(m_handlers.start));
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        const QPoint position = event->position().toPoint();
        const QModelIndex index = this->indexAt(position);
        m_pressPending = m_handlers.selectOnRelease && m_handlers.start && event->button() == Qt::LeftButton
                         && event->modifiers() == Qt::NoModifier && index.isValid()
                         && this->visualRect(index).contains(position); // not its expand button
        if (!m_pressPending)
            return View::mousePressEvent(event);
        m_pressedAt = event->position();
        m_pressedGlobal = event->globalPosition();
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_pressPending)
            return View::mouseMoveEvent(event);
        if ((event->buttons() & Qt::LeftButton)
            && (event->position() - m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
            m_pressPending = false;
            m_handlers.start();
        }
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (std::exchange(m_pressPending, false)) { // no drag: the press was a click after all
            QMouseEvent press(QEvent::MouseButtonPress, m_pressedAt, m_pressedGlobal, Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            View::mousePressEvent(&press);
        }
        View::mouseReleaseEvent(event);
    }

    void startDrag(Qt::DropActions) override
    {
        if (m_handlers.start)
            m_handlers.start();
    }

    // Every enter is taken, so that the moves come; each move judges the place (a drag that enters
    // while the owner refuses may be accepted once it is ready).
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        event->setDropAction(Qt::CopyAction);
        event->setAccepted(bool(m_handlers.over));
    }
    void dragMoveEvent(QDragMoveEvent *event) override { judge(event); }
    void dragLeaveEvent(QDragLeaveEvent *) override { setTarget(QModelIndex()); }

    void dropEvent(QDropEvent *event) override
    {
        setTarget(QModelIndex());
        const QPoint position = event->position().toPoint();
        if (!m_handlers.drop)
            return event->ignore();
        event->setDropAction(Qt::CopyAction);
        event->accept();
        m_handlers.drop(event->mimeData(), this->indexAt(position), position);
    }

    void paintEvent(QPaintEvent *event) override
    {
        View::paintEvent(event);
        if (!m_target.isValid())
            return;
        QRect frame = this->visualRect(m_target);
        if (this->selectionBehavior() == QAbstractItemView::SelectRows)
            frame = QRect(0, frame.top(), this->viewport()->width(), frame.height());
        QPainter painter(this->viewport());
        painter.setPen(QPen(this->palette().color(QPalette::Highlight), 2));
        painter.drawRect(frame.adjusted(1, 1, -1, -1));
    }

private:
    void judge(QDragMoveEvent *event)
    {
        const QPoint position = event->position().toPoint();
        const bool accepted = m_handlers.over && m_handlers.over(event->mimeData(), this->indexAt(position), position);
        event->setDropAction(Qt::CopyAction);
        event->setAccepted(accepted);
        setTarget(accepted ? this->indexAt(position) : QModelIndex()); // the owner may have scrolled
    }

    void setTarget(const QModelIndex &target)
    {
        if (QPersistentModelIndex(target) == m_target)
            return;
        m_target = target;
        this->viewport()->update();
    }

    ItemDragDrop m_handlers;
    QPersistentModelIndex m_target; // the drop target framed
    bool m_pressPending = false;    // selectOnRelease: a press held back until a drag or a release
    QPointF m_pressedAt;
    QPointF m_pressedGlobal;
};
