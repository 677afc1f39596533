#pragma once

#include <algorithm>
#include <functional>

#include <QByteArray>

// The attributes of one cell: Bold draws the glyph bold, Underline italic, Reverse swaps the cell's
// colours; Blink is stored but has no visible effect.
struct CellAttributes {
    bool reverse = false;
    bool bold = false;
    bool underline = false;
    bool blink = false;

    bool operator==(const CellAttributes &other) const = default;
};

// The Telnet window's VT100-style screen: 24 rows of 80 cells. Rows and columns are 1-based;
// column 81 is the wrap position (the next character goes to column 1 of the next row).
//
// VtDecoder drives it with operations named after the controls; the window's local echo uses
// putChar() and its paste write(). A line feed on the scroll region's bottom row scrolls the
// region, as a VT100's does. Rows are reached through a row map, so a scroll moves row numbers, not
// cells, and received text is stored a run at a time: nothing is allocated per character.
//
// It knows nothing of its view: the view pulls cells and the cursor, and takeTouchedRows() tells it
// which rows' cells changed since it last asked. Every position a peer can set is held inside the
// screen.
class TerminalScreen {
public:
    static constexpr int ROWS = 24;
    static constexpr int COLS = 80;

    struct Cell {
        char ch = ' ';
        CellAttributes attributes;
    };

    enum class Erase { ToEnd, FromStart, All, LineToEnd, LineFromStart, Line };

    // Receives the text of every write, followed by CR LF (the Telnet log file).
    using LogWriter = std::function<void(const QByteArray &line)>;

    TerminalScreen();

    void setLogWriter(LogWriter writer) { m_log = std::move(writer); }
    // The state of a new session: cursor home, nothing saved, full scroll region, plain attributes,
    // every row blank.
    void reset();

    int cursorRow() const { return m_row; }
    int cursorCol() const { return m_col; }
    int shownCol() const { return std::min(m_col, COLS); } // the wrap position shows as column 80
    int savedRow() const { return m_savedRow; }
    int savedCol() const { return m_savedCol; }
    int scrollTop() const { return m_top; }
    int scrollBottom() const { return m_bottom; }
    const CellAttributes &attributes() const { return m_attributes; }
    void setAttributes(const CellAttributes &attributes) { m_attributes = attributes; }

    const Cell &cell(int row, int col) const; // clamped to the screen
    QByteArray rowText(int row) const;        // the 80 characters of a row
    QByteArray shownText(const QByteArray &lineEnd) const; // every row, each followed by lineEnd

    // A bit per row (bit 0: row 1) whose cells changed since the last call.
    quint32 takeTouchedRows();
    int takeBells(); // BELs received since the last call
    // Character sets: ESC ( 0 and ESC ) 0 make G0 or G1 the VT100's line-drawing set, ESC ( B
    // and ESC ) B (or any other final) ASCII again; SO shows G1, SI G0. The line-drawing set is
    // drawn with the nearest ASCII and Latin-1 characters ('+', '-', '|', degree, pound...).
    void designate(int set, bool lineDrawing);
    void shift(int set);
    // DECCKM: the cursor keys send ESC O and a letter in place of ESC [ and a letter.
    bool applicationCursorKeys() const { return m_applicationCursorKeys; }
    void setApplicationCursorKeys(bool on) { m_applicationCursorKeys = on; }

    // Control characters.
    void BEL();
    void BS();
    void HT();
    void LF();
    void CR();

    // Cursor movement; n is a count from the peer, clamped.
    void CUU(int n); // ESC [ n A; stops at the region's top when it starts inside it
    void CUD(int n); // ESC [ n B; stops at the region's bottom likewise
    void CUF(int n); // ESC [ n C
    void CUB(int n); // ESC [ n D, ESC [ I
    void NEL();      // ESC E: column 1 of the next row, scrolling as a line feed does
    void RI();       // ESC M: one row up, no reverse scrolling
    void CUP(int row, int col); // ESC [ row ; col H
    void DECSC();    // ESC 7
    void DECRC();    // ESC 8

    void ED(Erase mode); // ESC [ J and ESC [ K
    void DCH(int n);     // ESC [ n P
    void DECSTBM(int top, int bottom); // ESC [ top ; bottom r; 0 means the default; homes the cursor

    // Received (or echoed) characters at the cursor, the cursor moving on after each one.
    void text(const char *bytes, qsizetype size);
    void putChar(char c) { text(&c, 1); }
    // The text write of a paste: `bytes` at the cursor, wrapping what does not fit onto the next
    // row; the cursor moves only by that wrap.
    void write(const QByteArray &bytes);
    // The cursor column set by the window's local echo (1 to 81).
    void setCursorCol(int col);

private:
    struct Line {
        Cell cells[COLS];
    };

    Cell *cells(int row) { return m_lines[m_rowMap[row - 1]].cells; }
    const Cell *cells(int row) const { return m_lines[m_rowMap[row - 1]].cells; }
    // Stores what fits of [bytes, bytes + size) from column col of the cursor row; the count stored.
    int store(int col, const char *bytes, qsizetype size);
    void wrap(); // column 1 of the next row
    void scrollUp();
    void clear(int row, int firstCol, int lastCol);
    void log(const char *bytes, qsizetype size);
    void logEachCharacter(const char *bytes, qsizetype size);
    void touch(int row) { m_touched |= 1u << (row - 1); }

    Line m_lines[ROWS];
    int m_rowMap[ROWS] = {}; // shown row - 1 -> its line
    int m_row = 1;
    int m_col = 1;
    int m_savedRow = 0;
    int m_savedCol = 0;
    int m_top = 1;
    int m_bottom = ROWS;
    CellAttributes m_attributes;
    int m_bells = 0;
    quint32 m_touched = 0;
    bool m_applicationCursorKeys = false;
    bool m_lineDrawing[2] = {}; // G0, G1
    int m_shifted = 0;          // the set shown
    LogWriter m_log;
    QByteArray m_logLine; // reused, so logging received text allocates once
};
