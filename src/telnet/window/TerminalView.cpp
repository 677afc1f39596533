#include "TerminalView.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

#include "TerminalScreen.h"

TerminalView::TerminalView(const TerminalScreen &screen, QWidget *parent) : QWidget(parent), m_screen(screen)
{
    setObjectName("pbox");
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TerminalView::setTerminalFont(const QFont &font)
{
    m_font = font;
    updateGeometry();
    update();
}

void TerminalView::setColors(const QColor &background, const QColor &foreground)
{
    m_background = background;
    m_foreground = foreground;
    update();
}

QSize TerminalView::cellSize() const
{
    const QFontMetrics metrics(m_font);
    return QSize(std::max(1, metrics.horizontalAdvance(' ')), std::max(1, metrics.height()));
}

QSize TerminalView::sizeHint() const
{
    const QSize cell = cellSize();
    return QSize(cell.width() * TerminalScreen::COLS, cell.height() * TerminalScreen::ROWS);
}

void TerminalView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    const QSize cell = cellSize();
    const QFontMetrics metrics(m_font);
    for (int row = 1; row <= TerminalScreen::ROWS; ++row) {
        for (int col = 1; col <= TerminalScreen::COLS; ++col) {
            const TerminalScreen::Cell &c = m_screen.cell(row, col);
            const QRect box((col - 1) * cell.width(), (row - 1) * cell.height(), cell.width(), cell.height());
            QColor back = m_background, fore = m_foreground;
            if (c.attributes.reverse)
                std::swap(back, fore);
            if (back != m_background)
                painter.fillRect(box, back);
            if (c.ch == ' ')
                continue;
            QFont font = m_font;
            font.setBold(c.attributes.bold);
            font.setItalic(c.attributes.underline); // underline is drawn italic, as the terminal always did
            painter.setFont(font);
            painter.setPen(fore);
            painter.drawText(box.left(), box.top() + metrics.ascent(), QString(QChar(uchar(c.ch))));
        }
    }
    const int row = m_screen.cursorRow(), col = m_screen.cursorCol();
    if (row <= TerminalScreen::ROWS && col <= TerminalScreen::COLS) {
        painter.setFont(m_font);
        painter.setPen(m_foreground);
        painter.drawText((col - 1) * cell.width(), (row - 1) * cell.height() + metrics.ascent(), "_");
    }
}

void TerminalView::keyPressEvent(QKeyEvent *event)
{
    if (m_keyHandler && m_keyHandler(event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

bool TerminalView::focusNextPrevChild(bool)
{
    return false;
}

void TerminalView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}
