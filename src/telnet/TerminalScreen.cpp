#include "TerminalScreen.h"

#include <algorithm>

namespace {
constexpr int WRAP_COL = TerminalScreen::COLS + 1;
}

TerminalScreen::TerminalScreen()
{
    reset();
}

void TerminalScreen::reset()
{
    m_row = 1;
    m_col = 1;
    m_savedRow = 0;
    m_savedCol = 0;
    m_top = 1;
    m_bottom = ROWS;
    m_attributes = CellAttributes();
    ED(Erase::ToEnd); // from row 1, column 1: every stored row
}

const TerminalScreen::Cell &TerminalScreen::cell(int row, int col) const
{
    row = std::clamp(row, 1, STORED_ROWS);
    col = std::clamp(col, 1, COLS);
    return m_cells[(row - 1) * COLS + (col - 1)];
}

QByteArray TerminalScreen::rowText(int row) const
{
    QByteArray text(COLS, ' ');
    for (int col = 1; col <= COLS; ++col)
        text[col - 1] = cell(row, col).ch;
    return text;
}

QByteArray TerminalScreen::shownText(const QByteArray &lineEnd) const
{
    QByteArray text;
    for (int row = 1; row <= ROWS; ++row)
        text += rowText(row) + lineEnd;
    return text;
}

int TerminalScreen::takeBells()
{
    const int bells = m_bells;
    m_bells = 0;
    return bells;
}

// --- control characters ----------------------------------------------------------------------------

void TerminalScreen::BEL()
{
    ++m_bells;
}

void TerminalScreen::BS()
{
    m_col = std::max(1, m_col - 1);
    changed();
}

void TerminalScreen::HT()
{
    // The tab stops are every eighth column; the cells passed over are written as spaces. A tab at
    // the wrap position stays there (the next character wraps anyway).
    if (m_col >= WRAP_COL)
        return;
    const int stop = (m_col + 7) / 8 * 8;
    write(m_row - 1, m_col - 1, QByteArray(stop - m_col, ' '));
    m_col = stop + 1;
    changed();
}

void TerminalScreen::LF()
{
    // No scrolling here: the next write scrolls when the cursor is just below the region.
    m_row = std::min(STORED_ROWS, m_row + 1);
    changed();
}

void TerminalScreen::CR()
{
    m_col = 1;
    write(m_row - 1, 0, QByteArray());
}

// --- cursor ------------------------------------------------------------------------------------------

void TerminalScreen::CUU(int n)
{
    m_row = std::max(1, m_row - std::max(0, n));
    changed();
}

void TerminalScreen::CUD(int n)
{
    m_row = std::min(ROWS, m_row + std::clamp(n, 0, ROWS));
    changed();
}

void TerminalScreen::CUF(int n)
{
    m_col = std::min(COLS, m_col + std::clamp(n, 0, COLS));
    changed();
}

void TerminalScreen::CUB(int n)
{
    m_col = std::max(1, m_col - std::max(0, n));
    changed();
}

void TerminalScreen::NEL()
{
    m_col = 1;
    m_row = std::min(STORED_ROWS, m_row + 1);
    changed();
}

void TerminalScreen::RI()
{
    m_row = std::max(1, m_row - 1);
    changed();
}

void TerminalScreen::CUP(int row, int col)
{
    m_row = std::clamp(row, 1, ROWS);
    m_col = std::clamp(col, 1, COLS);
    changed();
}

void TerminalScreen::DECSC()
{
    m_savedRow = m_row;
    m_savedCol = m_col;
}

void TerminalScreen::DECRC()
{
    // Nothing saved (0, 0) counts as row 1, column 1.
    m_row = std::clamp(m_savedRow, 1, STORED_ROWS);
    m_col = std::clamp(m_savedCol, 1, WRAP_COL);
    changed();
}

void TerminalScreen::setCursorCol(int col)
{
    m_col = std::clamp(col, 1, WRAP_COL);
    changed();
}

// --- erasing and editing -----------------------------------------------------------------------------

void TerminalScreen::ED(Erase mode)
{
    const int col = std::min(m_col, COLS);
    int firstRow = m_row, lastRow = m_row, firstCol = 1, lastCol = COLS;
    switch (mode) {
    case Erase::FromStart: firstRow = 1; lastCol = col; break;
    case Erase::All: firstRow = 1; lastRow = ROWS; break;
    case Erase::LineToEnd: firstCol = m_col; break;
    case Erase::LineFromStart: lastCol = col; break;
    case Erase::Line: break;
    case Erase::ToEnd: lastRow = STORED_ROWS; firstCol = m_col; break;
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int c = firstCol; c <= lastCol; ++c)
            at(row, c) = Cell();
    }
    changed();
}

void TerminalScreen::DCH(int n)
{
    if (m_col > COLS)
        return;
    n = std::clamp(n, 0, COLS);
    for (int c = m_col; c <= COLS; ++c) {
        // Only the characters move; each cell keeps its attributes.
        const int from = c + n;
        at(m_row, c).ch = from <= COLS ? at(m_row, from).ch : ' ';
    }
    changed();
}

void TerminalScreen::DECSTBM(int top, int bottom)
{
    top = std::clamp(top <= 0 ? 1 : top, 1, ROWS);
    bottom = std::clamp(bottom <= 0 ? ROWS : bottom, 1, ROWS);
    // A region of fewer than two rows cannot scroll; it is ignored, as VT100 does.
    if (top >= bottom)
        return;
    m_top = top;
    m_bottom = bottom;
}

// --- text --------------------------------------------------------------------------------------------

void TerminalScreen::scrollRegion()
{
    m_row = std::max(1, m_row - 1);
    for (int row = m_top; row < m_bottom; ++row) {
        for (int c = 1; c <= COLS; ++c)
            at(row, c) = at(row + 1, c);
    }
    for (int c = 1; c <= COLS; ++c)
        at(m_bottom, c).ch = ' '; // its attributes stay
}

void TerminalScreen::write(int row0, int col0, const QByteArray &text)
{
    QByteArray rest = text;
    for (;;) {
        // The log receives every write as a line of its own, so received text (written one
        // character at a time) is logged one character per line, and a wrapped part again.
        if (m_log)
            m_log(rest + "\r\n");
        row0 = std::clamp(row0, 0, STORED_ROWS - 1);
        col0 = std::clamp(col0, 0, COLS);
        int row = row0 + 1;
        if (row0 == m_bottom) {
            scrollRegion();
            row = m_bottom;
        }
        const int fits = std::min<int>(rest.size(), COLS - col0);
        for (int i = 0; i < fits; ++i) {
            Cell &target = at(row, col0 + 1 + i);
            target.ch = rest[i];
            target.attributes = m_attributes;
        }
        changed();
        if (fits >= rest.size())
            return;
        // What did not fit goes to column 1 of the row below the cursor (an iteration, not a
        // recursion, so a long paste cannot exhaust the stack).
        m_row = std::min(STORED_ROWS, m_row + 1);
        m_col = 1;
        rest = rest.mid(fits);
        row0 = m_row - 1;
        col0 = 0;
    }
}

void TerminalScreen::putChar(char c)
{
    write(m_row - 1, m_col - 1, QByteArray(1, c));
    m_col = std::min(WRAP_COL, m_col + 1);
}
