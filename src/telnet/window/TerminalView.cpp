/*
 * Paints a TerminalScreen in fixed-size character cells and passes keys to a handler set by the
 * owner. Output is announced through screenChanged(), which only arms a single-shot timer; frame()
 * then turns the screen's touched rows into an update region, and paintEvent() draws those rows
 * through paintRow(). The cell size and the four styled fonts made by setTerminalFont() are shared
 * by the drawing code, and m_cursorRow links one paint with the next frame.
 */
#include "TerminalView.h"

#include <algorithm>

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include "TerminalScreen.h"

TerminalView::TerminalView(TerminalScreen &screen, QWidget *parent) : QWidget(parent), m_screen(screen)
{
    setObjectName("pbox");
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the widget before a paint, so paintEvent() has to fill the background
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_frame.setSingleShot(true);
    connect(&m_frame, &QTimer::timeout, this, &TerminalView::frame);
    setTerminalFont(m_font);
}

void TerminalView::setTerminalFont(const QFont &font)
{
    m_font = font;
    const QFontMetrics metrics(m_font);
    m_cell = QSize(std::max(1, metrics.horizontalAdvance(' ')), std::max(1, metrics.height()));
    m_ascent = metrics.ascent();
    for (int style = 0; style < 4; ++style) {
        QFont styled = m_font;
        styled.setBold(style & 1);
        styled.setItalic(style & 2);
        // Every glyph advances exactly one cell, so a run drawn at once keeps to its columns.
        const qreal advance = QFontMetricsF(styled).horizontalAdvance(' ');
        // With a cell of 8 pixels and a bold space of 8.5, the spacing is -0.5, which brings bold
        // text back to the grid.
        styled.setLetterSpacing(QFont::AbsoluteSpacing, m_cell.width() - advance);
        styled.setKerning(false);
        m_styled[style] = styled;
    }
    updateGeometry();
    update();
}

void TerminalView::setColors(const QColor &background, const QColor &foreground)
{
    m_background = background;
    m_foreground = foreground;
    update();
}

QSize TerminalView::sizeHint() const
{
    return QSize(m_cell.width() * TerminalScreen::COLS, m_cell.height() * TerminalScreen::ROWS);
}

QRect TerminalView::rowRect(int row) const
{
    return QRect(0, (row - 1) * m_cell.height(), m_cell.width() * TerminalScreen::COLS, m_cell.height());
}

void TerminalView::screenChanged()
{
    // Calls made while a frame is pending are folded into it.
    if (m_frame.isActive())
        return;
    const qint64 since = m_sinceFrame.isValid() ? m_sinceFrame.elapsed() : FRAME_MS;
    // 5 ms after the last frame the wait is 11 ms; after 40 ms it is 0, so a lone keystroke shows
    // without delay.
    m_frame.start(int(std::clamp<qint64>(FRAME_MS - since, 0, FRAME_MS)));
}

void TerminalView::frame()
{
    m_sinceFrame.start();
    quint32 rows = m_screen.takeTouchedRows();
    // The row of the last drawn cursor is repainted too, or an old '_' would stay behind when the
    // cursor moves without changing a cell.
    rows |= 1u << (m_cursorRow - 1);
    rows |= 1u << (std::clamp(m_screen.cursorRow(), 1, TerminalScreen::ROWS) - 1);
    QRegion region;
    for (int row = 1; row <= TerminalScreen::ROWS; ++row) {
        if (rows & (1u << (row - 1)))
            region += rowRect(row);
    }
    update(region);
}

void TerminalView::paintRow(QPainter &painter, int row)
{
    const QRect line = rowRect(row);
    painter.fillRect(line, m_background);
    for (int col = 1; col <= TerminalScreen::COLS;) {
        // A run: the cells that look alike from here on.
        const CellAttributes &attributes = m_screen.cell(row, col).attributes;
        int end = col + 1;
        while (end <= TerminalScreen::COLS && m_screen.cell(row, end).attributes == attributes)
            ++end;
        QColor back = m_background, fore = m_foreground;
        if (attributes.reverse)
            std::swap(back, fore);
        // For cells 8 pixels wide, a run over columns 11 to 15 has col 11 and end 16: x is 80 and
        // the width 40.
        const int x = (col - 1) * m_cell.width();
        if (back != m_background)
            painter.fillRect(x, line.top(), (end - col) * m_cell.width(), m_cell.height(), back);
        QByteArray text;
        for (int c = col; c < end; ++c)
            text += m_screen.cell(row, c).ch;
        if (!text.trimmed().isEmpty()) {
            painter.setFont(m_styled[int(attributes.bold) + 2 * int(attributes.underline)]);
            painter.setPen(fore);
            painter.drawText(x, line.top() + m_ascent, QString::fromLatin1(text));
        }
        col = end;
    }
}

void TerminalView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area & QRect(0, sizeHint().height(), width(), height()), m_background);
    // Pixels count from 0, rows from 1: with cells 16 high, an area from y 32 to 47 gives row 3
    // for both first and last.
    const int first = std::max(1, area.top() / m_cell.height() + 1);
    const int last = std::min(TerminalScreen::ROWS, area.bottom() / m_cell.height() + 1);
    for (int row = first; row <= last; ++row)
        paintRow(painter, row);
    // At the wrap position the cursor shows on column 80, as a VT100's does.
    const int row = m_screen.cursorRow(), col = m_screen.shownCol();
    if (row >= first && row <= last) {
        m_cursorRow = row;
        painter.setFont(m_styled[0]);
        painter.setPen(m_foreground);
        painter.drawText((col - 1) * m_cell.width(), (row - 1) * m_cell.height() + m_ascent, "_");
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
