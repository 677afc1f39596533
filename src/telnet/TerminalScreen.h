#pragma once

#include <functional>

#include <QByteArray>

// The attributes of one cell: Bold draws the glyph bold, Underline italic, Reverse swaps the cell's
// colours; Blink is stored but has no visible effect.
struct CellAttributes {
    bool reverse = false;
    bool bold = false;
    bool underline = false;
    bool blink = false;

    bool operator==(const CellAttributes &other) const
    {
        return reverse == other.reverse && bold == other.bold && underline == other.underline
            && blink == other.blink;
    }
    bool operator!=(const CellAttributes &other) const { return !(*this == other); }
};

// The Telnet window's VT100-style screen: 24 shown rows of 80 cells, stored as 64 rows so output
// written below the scroll region after extra line feeds lands somewhere harmless. Rows and columns
// are 1-based; column 81 is the wrap position (the next character goes to the next row).
//
// VtDecoder drives it with operations named after the controls; the window's keys and paste use
// write() and putChar() for local echo. It knows nothing of its view: the view pulls cells and the
// cursor, and checks changeCount() to know when to repaint. Every position a peer can set is held
// inside the stored screen.
class TerminalScreen {
public:
    static constexpr int ROWS = 24;
    static constexpr int COLS = 80;
    static constexpr int STORED_ROWS = 64;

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
    // every stored row blank.
    void reset();

    int cursorRow() const { return m_row; }
    int cursorCol() const { return m_col; }
    int savedRow() const { return m_savedRow; }
    int savedCol() const { return m_savedCol; }
    int scrollTop() const { return m_top; }
    int scrollBottom() const { return m_bottom; }
    const CellAttributes &attributes() const { return m_attributes; }
    void setAttributes(const CellAttributes &attributes) { m_attributes = attributes; }

    const Cell &cell(int row, int col) const; // clamped to the stored screen
    QByteArray rowText(int row) const;        // the 80 characters of a stored row
    QByteArray shownText(const QByteArray &lineEnd) const; // rows 1-24, each followed by lineEnd

    quint64 changeCount() const { return m_changes; }
    int takeBells(); // BELs received since the last call

    // Control characters.
    void BEL();
    void BS();
    void HT();
    void LF();
    void CR();

    // Cursor movement; n is a count from the peer, clamped.
    void CUU(int n); // ESC [ n A
    void CUD(int n); // ESC [ n B
    void CUF(int n); // ESC [ n C
    void CUB(int n); // ESC [ n D, ESC [ I
    void NEL();      // ESC E: column 1 of the next row, no scrolling
    void RI();       // ESC M: one row up, no reverse scrolling
    void CUP(int row, int col); // ESC [ row ; col H
    void DECSC();    // ESC 7
    void DECRC();    // ESC 8

    void ED(Erase mode); // ESC [ J and ESC [ K
    void DCH(int n);     // ESC [ n P
    void DECSTBM(int top, int bottom); // ESC [ top ; bottom r; 0 means the default

    // The text write: `text` at 0-based row0 / col0, scrolling the region when row0 is the row just
    // below it, wrapping what does not fit onto the next row. The cursor moves only by that wrap.
    void write(int row0, int col0, const QByteArray &text);
    // One received (or echoed) character at the cursor, then the cursor one column on.
    void putChar(char c);
    // The cursor column set by the window's local echo (1 to 81).
    void setCursorCol(int col);

private:
    Cell &at(int row, int col) { return m_cells[(row - 1) * COLS + (col - 1)]; }
    void scrollRegion();
    void changed() { ++m_changes; }

    Cell m_cells[STORED_ROWS * COLS];
    int m_row = 1;
    int m_col = 1;
    int m_savedRow = 0;
    int m_savedCol = 0;
    int m_top = 1;
    int m_bottom = ROWS;
    CellAttributes m_attributes;
    int m_bells = 0;
    quint64 m_changes = 0;
    LogWriter m_log;
};
