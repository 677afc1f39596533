/*
 * Keeps a grid of 24 by 80 characters and carries out cursor, erase, scroll and text operations on
 * it. Cells are reached through m_rowMap, so a shown row and its stored line can have different
 * numbers. Text goes through store(), which fills what fits on the cursor row, and wrap(), which
 * uses LF() and so may scroll the region. Operations that alter the picture end in changed(),
 * whose count tells a view to repaint; stored text is also handed to the log writer if one is set.
 */
#include "TerminalScreen.h"

#include <algorithm>

namespace {

// In this column the row is full but the wrap is put off until more text comes, so filling row 24
// exactly does not scroll yet.
constexpr int WRAP_COL = TerminalScreen::COLS + 1;

const char *spaces()
{
    static const QByteArray blank(TerminalScreen::COLS, ' ');
    return blank.constData();
}

} // namespace

TerminalScreen::TerminalScreen()
{
    reset();
}

void TerminalScreen::reset()
{
    for (int row = 0; row < ROWS; ++row)
        m_rowMap[row] = row;
    m_row = 1;
    m_col = 1;
    m_savedRow = 0;
    m_savedCol = 0;
    m_top = 1;
    m_bottom = ROWS;
    m_attributes = CellAttributes();
    ED(Erase::ToEnd); // from row 1, column 1: every row
}

const TerminalScreen::Cell &TerminalScreen::cell(int row, int col) const
{
    return cells(std::clamp(row, 1, ROWS))[std::clamp(col, 1, COLS) - 1];
}

QByteArray TerminalScreen::rowText(int row) const
{
    QByteArray text(COLS, ' ');
    const Cell *line = cells(std::clamp(row, 1, ROWS));
    for (int col = 0; col < COLS; ++col)
        text[col] = line[col].ch;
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
    // Rounds up to a multiple of 8: column 3 gives (3 + 7) / 8 * 8 = 8, so columns 3 to 7 are
    // blanked and the cursor goes to 9. From column 73 on the cursor ends at the wrap position.
    const int stop = (m_col + 7) / 8 * 8;
    log(spaces(), stop - m_col);
    store(m_col, spaces(), stop - m_col);
    m_col = stop + 1;
    changed();
}

void TerminalScreen::LF()
{
    // Scrolling happens on the region's bottom row only; a cursor below the region moves down as
    // far as row 24 and stays there.
    if (m_row == m_bottom)
        scrollUp();
    else
        m_row = std::min(ROWS, m_row + 1);
    changed();
}

void TerminalScreen::CR()
{
    m_col = 1;
    log(nullptr, 0); // an empty line in the log
    changed();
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
    // n is clamped before the addition, so the sum cannot overflow. From the wrap position the
    // result is column 80, even for n = 0.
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
    LF();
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
    m_row = std::clamp(m_savedRow, 1, ROWS);
    m_col = std::clamp(m_savedCol, 1, WRAP_COL);
    changed();
}

void TerminalScreen::setCursorCol(int col)
{
    m_col = std::clamp(col, 1, WRAP_COL);
    changed();
}

// --- erasing and editing -----------------------------------------------------------------------------

void TerminalScreen::clear(int row, int firstCol, int lastCol)
{
    // An empty range is normal: erasing to the end of the line from column 81 gives 81 to 80 and
    // blanks nothing.
    if (firstCol <= lastCol)
        std::fill(cells(row) + firstCol - 1, cells(row) + lastCol, Cell());
}

void TerminalScreen::ED(Erase mode)
{
    // The erases from and to the cursor take rectangles, not whole rows.
    const int col = std::min(m_col, COLS);
    // These values cover the cursor row; the cases widen or narrow them. FromStart at row 5,
    // column 10 blanks columns 1 to 10 of rows 1 to 5.
    int firstRow = m_row, lastRow = m_row, firstCol = 1, lastCol = COLS;
    switch (mode) {
    case Erase::FromStart: firstRow = 1; lastCol = col; break;
    case Erase::All: firstRow = 1; lastRow = ROWS; break;
    case Erase::LineToEnd: firstCol = m_col; break;
    case Erase::LineFromStart: lastCol = col; break;
    case Erase::Line: break;
    case Erase::ToEnd: lastRow = ROWS; firstCol = m_col; break;
    }
    for (int row = firstRow; row <= lastRow; ++row)
        clear(row, firstCol, lastCol);
    changed();
}

void TerminalScreen::DCH(int n)
{
    if (m_col > COLS)
        return;
    n = std::clamp(n, 0, COLS);
    Cell *line = cells(m_row);
    // Goes left to right, so a character is read before its cell is overwritten: with n = 2 at
    // column 77, columns 77 and 78 take the characters of 79 and 80, which become spaces.
    for (int c = m_col; c <= COLS; ++c) {
        // Only the characters move; each cell keeps its attributes.
        const int from = c + n;
        line[c - 1].ch = from <= COLS ? line[from - 1].ch : ' ';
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
    CUP(1, 1);
}

// --- text --------------------------------------------------------------------------------------------

void TerminalScreen::scrollUp()
{
    // With a region of rows 5 to 8, rows 5 to 7 now show what 6 to 8 showed, and row 8 gets the
    // old line of row 5.
    std::rotate(m_rowMap + m_top - 1, m_rowMap + m_top, m_rowMap + m_bottom);
    // The new bottom row is blank in plain attributes, whatever the line it reuses held.
    clear(m_bottom, 1, COLS);
}

void TerminalScreen::wrap()
{
    m_col = 1;
    LF();
}

int TerminalScreen::store(int col, const char *bytes, qsizetype size)
{
    // At column 81 the count would be 0, so text() and write() wrap first; otherwise their loops
    // would not end.
    const int count = int(std::min<qsizetype>(size, COLS - col + 1));
    Cell *cell = cells(m_row) + col - 1;
    for (int i = 0; i < count; ++i) {
        cell[i].ch = bytes[i];
        cell[i].attributes = m_attributes;
    }
    return count;
}

void TerminalScreen::text(const char *bytes, qsizetype size)
{
    // Pinned: received text is logged one character per line, as it always was.
    logEachCharacter(bytes, size);
    while (size > 0) {
        if (m_col > COLS)
            wrap();
        const int stored = store(m_col, bytes, size);
        m_col += stored;
        bytes += stored;
        size -= stored;
    }
    changed();
}

void TerminalScreen::write(const QByteArray &bytes)
{
    log(bytes.constData(), bytes.size()); // once, however often it wraps
    // The local column leaves m_col alone: 10 bytes written at column 5 leave the cursor at 5.
    // Text that wraps leaves it in column 1 of the last row reached.
    int col = m_col;
    const char *next = bytes.constData();
    qsizetype size = bytes.size();
    while (size > 0) {
        if (col > COLS) {
            wrap();
            col = 1;
        }
        const int stored = store(col, next, size);
        col += stored;
        next += stored;
        size -= stored;
    }
    changed();
}

void TerminalScreen::log(const char *bytes, qsizetype size)
{
    if (!m_log)
        return;
    m_logLine.resize(0);
    m_logLine.append(bytes, size).append("\r\n");
    m_log(m_logLine);
}

void TerminalScreen::logEachCharacter(const char *bytes, qsizetype size)
{
    if (!m_log)
        return;
    m_logLine.resize(0);
    // Three bytes for each character: "ab" becomes a, CR, LF, b, CR, LF and goes to the writer in
    // one call.
    m_logLine.reserve(size * 3);
    for (qsizetype i = 0; i < size; ++i)
        m_logLine.append(bytes[i]).append("\r\n");
    m_log(m_logLine);
}
