#include "TerminalScreen.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// In this column the row is full but the wrap is put off until more text comes, so filling row 24
// exactly does not scroll yet.
constexpr int WRAP_COL = TerminalScreen::COLS + 1;

// The VT100's line-drawing set (0x5F to 0x7E) in the screen's Latin-1.
constexpr std::array<char, 256> LINE_DRAWING = [] {
    std::array<char, 256> table {};
    for (int c = 0; c < 256; ++c)
        table[c] = char(c);
    const char *shapes = " +#    \xB0\xB1  +++++~---_++++|<>*!\xA3\xB7";
    for (int c = 0x5F; c <= 0x7E; ++c)
        table[c] = shapes[c - 0x5F];
    return table;
}();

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
    m_applicationCursorKeys = false;
    m_lineDrawing[0] = m_lineDrawing[1] = false;
    m_shifted = 0;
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

quint32 TerminalScreen::takeTouchedRows()
{
    return std::exchange(m_touched, 0);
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
    m_col = std::max(1, shownCol() - 1);
}

void TerminalScreen::HT()
{
    // The tab stops are every eighth column, the last one the right margin; a tab moves the cursor
    // and writes nothing, as a VT100's does (a program may tab over what it drew). At the wrap
    // position it stays there.
    if (m_col >= WRAP_COL)
        return;
    m_col = std::min(COLS, (m_col + 7) / 8 * 8 + 1);
}

void TerminalScreen::LF()
{
    m_col = shownCol();
    if (m_row == m_bottom)
        scrollUp();
    else
        m_row = std::min(ROWS, m_row + 1);
}

void TerminalScreen::CR()
{
    m_col = 1;
    log(nullptr, 0); // an empty line in the log
}

// --- cursor ------------------------------------------------------------------------------------------

// A move from the wrap position starts from column 80, where a VT100 keeps its cursor; and the
// vertical moves stop at the scroll region's margins when they start inside it.
void TerminalScreen::CUU(int n)
{
    m_col = shownCol();
    m_row = std::max(m_row >= m_top ? m_top : 1, m_row - std::max(0, n));
}

void TerminalScreen::CUD(int n)
{
    m_col = shownCol();
    m_row = std::min(m_row <= m_bottom ? m_bottom : ROWS, m_row + std::clamp(n, 0, ROWS));
}

void TerminalScreen::CUF(int n)
{
    m_col = std::min(COLS, shownCol() + std::clamp(n, 0, COLS));
}

void TerminalScreen::CUB(int n)
{
    m_col = std::max(1, shownCol() - std::max(0, n));
}

void TerminalScreen::NEL()
{
    m_col = 1;
    LF();
}

void TerminalScreen::RI()
{
    m_col = shownCol();
    m_row = std::max(1, m_row - 1);
}

void TerminalScreen::CUP(int row, int col)
{
    m_row = std::clamp(row, 1, ROWS);
    m_col = std::clamp(col, 1, COLS);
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
}

void TerminalScreen::designate(int set, bool lineDrawing)
{
    m_lineDrawing[set & 1] = lineDrawing;
}

void TerminalScreen::shift(int set)
{
    m_shifted = set & 1;
}

void TerminalScreen::setCursorCol(int col)
{
    m_col = std::clamp(col, 1, WRAP_COL);
}

// --- erasing and editing -----------------------------------------------------------------------------

void TerminalScreen::clear(int row, int firstCol, int lastCol)
{
    if (firstCol <= lastCol) {
        std::fill(cells(row) + firstCol - 1, cells(row) + lastCol, Cell());
        touch(row);
    }
}

void TerminalScreen::ED(Erase mode)
{
    // The erases from and to the cursor take rectangles, not whole rows; at the wrap position the
    // cursor's column is 80.
    const int col = shownCol();
    int firstRow = m_row, lastRow = m_row, firstCol = 1, lastCol = COLS;
    switch (mode) {
    case Erase::FromStart: firstRow = 1; lastCol = col; break;
    case Erase::All: firstRow = 1; lastRow = ROWS; break;
    case Erase::LineToEnd: firstCol = col; break;
    case Erase::LineFromStart: lastCol = col; break;
    case Erase::Line: break;
    case Erase::ToEnd: lastRow = ROWS; firstCol = col; break;
    }
    for (int row = firstRow; row <= lastRow; ++row)
        clear(row, firstCol, lastCol);
}

void TerminalScreen::DCH(int n)
{
    if (m_col > COLS)
        return;
    n = std::clamp(n, 0, COLS);
    Cell *line = cells(m_row);
    for (int c = m_col; c <= COLS; ++c) {
        // Only the characters move; each cell keeps its attributes.
        const int from = c + n;
        line[c - 1].ch = from <= COLS ? line[from - 1].ch : ' ';
    }
    touch(m_row);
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
    std::rotate(m_rowMap + m_top - 1, m_rowMap + m_top, m_rowMap + m_bottom);
    for (int row = m_top; row <= m_bottom; ++row)
        touch(row);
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
    const int count = int(std::min<qsizetype>(size, COLS - col + 1));
    Cell *cell = cells(m_row) + col - 1;
    const bool drawLines = m_lineDrawing[m_shifted];
    for (int i = 0; i < count; ++i) {
        cell[i].ch = drawLines ? LINE_DRAWING[uchar(bytes[i])] : bytes[i];
        cell[i].attributes = m_attributes;
    }
    if (count > 0)
        touch(m_row);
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
}

void TerminalScreen::write(const QByteArray &bytes)
{
    log(bytes.constData(), bytes.size()); // once, however often it wraps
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
