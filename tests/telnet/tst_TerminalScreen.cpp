// The screen and its decoder: rows of received bytes -> cursor and cells.
#include <gtest/gtest.h>

#include <QFile>

#include "TelnetTerminal.h"

namespace {

// The bytes fed to a new terminal and the cursor expected afterwards. Rows and columns count from
// 1, and the column may be 81.
struct Case {
    const char *name;
    QByteArray bytes;
    int row, col;
};

// The text covers all 80 columns, with blanks where nothing was written, which is why many checks
// take only the left part.
QByteArray text(int row, const TelnetTerminal &t) { return t.screen().rowText(row); }

} // namespace

// Column 81 is the wrap position: a character in column 80 leaves the cursor there, and only the
// next character moves to a new row. So 80 of 81 x's fill row 1, the last goes to row 2, and the
// cursor ends at 2;2. Other moves treat 81 as 80: BS goes to 79, and LF goes to row 2, column 80.
TEST(TerminalScreen, CursorMovesFromTheTable)
{
    // Some literals are split after an escape, as in "\x1b" "D", because \x takes in every hex
    // digit that follows. Tab stops are 8 columns apart; from 75 the next would be 81, so the
    // cursor stops at 80. In "\x1b[3\b;7H" the backspace acts at once and the sequence still ends
    // at 3;7, whereas CAN drops the sequence and "5H" is printed as text.
    const Case CASES[] = {
        {"CUP 2;5", "\x1b[2;5H", 2, 5},
        {"CUP clamps", "\x1b[99;99H", 24, 80},
        {"CUP row only", "\x1b[5;H", 5, 1},
        {"CUP empty row", "\x1b[;5H", 5, 1}, // pinned: an empty row takes the column as the row
        {"CUP home", "\x1b[10;10H\x1b[H", 1, 1},
        {"f like H", "\x1b[3;4f", 3, 4},
        {"CUP zero", "\x1b[0;0H", 1, 1},
        {"huge parameter is capped", "\x1b[99999999999999999999;3H", 24, 3},
        {"CUU at row 1", "\x1b[A", 1, 1},
        {"RI at row 1", "\x1bM", 1, 1},
        {"CUB at col 1", "\x1b[D", 1, 1},
        {"BS at col 1", "\x08", 1, 1},
        {"ESC D moves left", "\x1b[1;10H\x1b" "D", 1, 9},
        {"CUF clamps", "\x1b[200C", 1, 80},
        {"CUD clamps at 24", "\x1b[50B", 24, 1},
        {"CUD 0 stays", "\x1b[0B", 1, 1},
        {"charset B does not move", "\x1b[3;3H\x1b(B", 3, 3},
        {"charset 0 ends at its final", "\x1b[3;3H\x1b(0x", 3, 4},
        {"save and restore", "\x1b[4;6H\x1b" "7\x1b[H\x1b" "8", 4, 6},
        {"restore without save", "\x1b[4;6H\x1b" "8", 1, 1},
        {"7m is no save", "\x1b[4;6H\x1b[7m\x1b" "8", 1, 1},
        {"TAB from 1", "\t", 1, 9},
        {"TAB from 8", "\x1b[1;8H\t", 1, 9},
        {"TAB from 75 stops at the margin", "\x1b[1;75H\t", 1, 80},
        {"TAB at 81 stays", "\x1b[1;80Hx\t", 1, 81},
        {"LF keeps column", "ab\n", 2, 3},
        {"BS from the wrap position", "\x1b[1;80Hx\b", 1, 79},
        {"LF from the wrap position", "\x1b[1;80Hx\n", 2, 80},
        {"CUU from the wrap position", "\x1b[2;80Hx\x1b[Ay", 1, 81},
        {"CUU stops at the region's top", "\x1b[5;10r\x1b[7;1H\x1b[9A", 5, 1},
        {"CUD stops at the region's bottom", "\x1b[5;10r\x1b[7;1H\x1b[9B", 10, 1},
        {"CUU above the region goes to row 1", "\x1b[5;10r\x1b[3;1H\x1b[9A", 1, 1},
        {"VT and FF move as LF", "ab\x0b\x0c", 3, 3},
        {"a control inside a sequence acts and the sequence goes on", "\x1b[1;5H\x1b[3\b;7H", 3, 7},
        {"CAN cancels a sequence", "\x1b[3\x18" "5H", 1, 3},
        {"NEL", "ab\x1b" "E", 2, 1},
        {"private mode ignored", "\x1b[?25lx", 1, 2},
        {"unknown final ends", "\x1b[5zx", 1, 2},
        {"81st char wraps", QByteArray(81, 'x'), 2, 2},
        {"CR LF on 24 scrolls and stays on 24", "\x1b[24;1H\r\n", 24, 1},
        {"LF stops at 24", QByteArray(100, '\n'), 24, 1},
        {"NEL on 24 stays on 24", "\x1b[24;5H\x1b" "E", 24, 1},
        {"region change homes", "\x1b[5;5H\x1b[r", 1, 1},
        {"region set homes", "\x1b[9;9H\x1b[3;7r", 1, 1},
        {"OSC to BEL", "\x1b]0;title\x07x", 1, 2},
        {"OSC to ST", "\x1b]2;title\x1b\\x", 1, 2},
        {"private DA", "\x1b[>cx", 1, 2},
        {"intermediate byte", "\x1b[!px", 1, 2},
        {"private final that is known", "\x1b[5;5H\x1b[?1Hx", 5, 6},
    };
    // A new terminal for each case keeps regions and saved cursors of one from changing the next.
    for (const Case &c : CASES) {
        TelnetTerminal t;
        t.receive(c.bytes);
        EXPECT_EQ(t.screen().cursorRow(), c.row) << c.name;
        EXPECT_EQ(t.screen().cursorCol(), c.col) << c.name;
    }
    // All together in one terminal: nothing leaks out of range.
    TelnetTerminal all;
    // Here that state does carry over, so a sequence may meet a scroll region or wrap position
    // left by an earlier one. The column limit is COLS + 1 to allow for the wrap position.
    for (const Case &c : CASES) {
        all.receive(c.bytes);
        EXPECT_GE(all.screen().cursorRow(), 1);
        EXPECT_LE(all.screen().cursorRow(), TerminalScreen::ROWS);
        EXPECT_LE(all.screen().cursorCol(), TerminalScreen::COLS + 1);
    }
}

TEST(TerminalScreen, TextAndWrap)
{
    TelnetTerminal t;
    t.receive(QByteArray(80, 'a') + "b");
    EXPECT_EQ(text(1, t), QByteArray(80, 'a'));
    EXPECT_EQ(text(2, t).left(2), "b ");
    // TAB moves over what was there and writes nothing, as a VT100's does.
    t.receive("\x1b[3;1Hxxxxxxxxxx\r\ty");
    // CR returns to column 1 and TAB jumps to 9, so y replaces the ninth x and the eight before it
    // stay.
    EXPECT_EQ(text(3, t).left(10), "xxxxxxxxyx");
}

TEST(TerminalScreen, LineFeedOnTheBottomRowScrolls)
{
    TelnetTerminal t;
    t.receive("top\x1b[24;1Hlast\r\nnew");
    EXPECT_EQ(text(23, t).left(4), "last");
    EXPECT_EQ(text(24, t).left(4), "new ");
    EXPECT_EQ(text(1, t).left(3), "   "); // "top" scrolled off
    EXPECT_EQ(t.screen().cursorRow(), 24);

    // A full-screen program moves the cursor right after the line feed: the line is not lost.
    TelnetTerminal u;
    u.receive("top\x1b[2;1Hsecond\x1b[24;1Hlast\n\x1b[1;1Hhead");
    // The line feed moved "second" from row 2 to row 1, and "head" then covered its first four
    // letters, leaving "nd".
    EXPECT_EQ(text(1, u).left(6), "headnd");
    EXPECT_EQ(text(23, u).left(4), "last");
    EXPECT_EQ(text(24, u).left(4), "    ");

    // Two line feeds scroll twice; the 81st character on the bottom row scrolls too.
    TelnetTerminal w;
    w.receive("one\x1b[2;1Htwo\x1b[3;1Hthree\x1b[4;1Hfour\x1b[24;1H\n\n" + QByteArray(81, 'x'));
    // Three scrolls in all: the two line feeds bring "three" to row 1, and the wrap of the 81st x
    // brings "four" there. The 80 x's move up to row 23 with it.
    EXPECT_EQ(text(1, w).left(5), "four ");
    EXPECT_EQ(text(23, w), QByteArray(80, 'x'));
    EXPECT_EQ(text(24, w).left(2), "x ");

    // The line scrolled in is blank in plain attributes, whatever the bottom row had.
    TelnetTerminal v;
    v.receive("\x1b[24;1H\x1b[7mbar\x1b[m\r\n");
    EXPECT_TRUE(v.screen().cell(23, 1).attributes.reverse);
    EXPECT_FALSE(v.screen().cell(24, 1).attributes.reverse);
}

TEST(TerminalScreen, ScrollRegion)
{
    TelnetTerminal t;
    t.receive("\x1b[4;1Hfour\x1b[5;1Hfive\x1b[10;1Hten\x1b[12;1Htwelve");
    // With rows 5 to 10 as the region, the line feed on row 10 moves only those rows: "five" is
    // lost, "ten" goes to row 9 and X lands on the cleared row 10. The second line feed is on row
    // 24, outside the region, so the cursor just stays there.
    t.receive("\x1b[5;10r\x1b[10;1H\r\nX\x1b[24;1H\nY");
    EXPECT_EQ(text(4, t).left(4), "four"); // outside the region
    EXPECT_EQ(text(5, t).left(4), "    "); // "five" scrolled away
    EXPECT_EQ(text(9, t).left(3), "ten");
    EXPECT_EQ(text(10, t).left(1), "X");
    EXPECT_EQ(text(12, t).left(6), "twelve");
    EXPECT_EQ(text(24, t).left(1), "Y"); // below the region: a line feed there scrolls nothing
    // A region that cannot scroll is ignored; ESC [ r restores 1 to 24.
    t.receive("\x1b[9;3r");
    // Top 9 lies below bottom 3, so the earlier region stays in force.
    EXPECT_EQ(t.screen().scrollTop(), 5);
    t.receive("\x1b[r");
    EXPECT_EQ(t.screen().scrollTop(), 1);
    EXPECT_EQ(t.screen().scrollBottom(), 24);
}

TEST(TerminalScreen, Erase)
{
    // Each row is addressed by its own cursor move. The 80 characters on row 24 leave the cursor
    // at the wrap position, so filling the screen never scrolls it.
    auto fill = [](TelnetTerminal &t) {
        for (int row = 1; row <= 24; ++row)
            t.receive("\x1b[" + QByteArray::number(row) + ";1H" + QByteArray(80, 'x'));
    };
    {
        TelnetTerminal t;
        fill(t);
        t.receive("\x1b[10;20H\x1b[J");
        EXPECT_EQ(text(9, t), QByteArray(80, 'x'));
        // Erasing from the cursor includes its own cell: columns 20 to 80 are 61 blanks, and 19
        // x's remain.
        EXPECT_EQ(text(10, t), QByteArray(19, 'x') + QByteArray(61, ' '));
        EXPECT_EQ(text(11, t), QByteArray(19, 'x') + QByteArray(61, ' ')); // a rectangle, pinned
        EXPECT_EQ(t.screen().cursorRow(), 10);
        EXPECT_EQ(t.screen().cursorCol(), 20);
    }
    {
        TelnetTerminal t;
        fill(t);
        t.receive("\x1b[5;5H\x1b[2J");
        for (int row = 1; row <= 24; ++row)
            EXPECT_EQ(text(row, t), QByteArray(80, ' '));
        // Erasing the whole screen leaves the cursor where it was.
        EXPECT_EQ(t.screen().cursorRow(), 5);
    }
    {
        TelnetTerminal t;
        fill(t);
        // Four erases, each from column 10 of its own row. The cursor's cell goes in both
        // directions, so erasing to the right leaves 9 x's and erasing to the left makes 10
        // blanks. ESC [ 1 J comes last and from row 2, where it reaches only rows 1 and 2; like
        // ESC [ J it clears a rectangle, so row 1 loses just its first 10 columns.
        t.receive("\x1b[3;10H\x1b[K\x1b[4;10H\x1b[1K\x1b[5;10H\x1b[2K\x1b[2;10H\x1b[1J");
        EXPECT_EQ(text(3, t), QByteArray(9, 'x') + QByteArray(71, ' '));
        EXPECT_EQ(text(4, t), QByteArray(10, ' ') + QByteArray(70, 'x'));
        EXPECT_EQ(text(5, t), QByteArray(80, ' '));
        EXPECT_EQ(text(2, t), QByteArray(10, ' ') + QByteArray(70, 'x'));
        EXPECT_EQ(text(1, t), QByteArray(10, ' ') + QByteArray(70, 'x'));
    }
}

TEST(TerminalScreen, DeleteCharacters)
{
    TelnetTerminal t;
    QByteArray row;
    // A repeating alphabet makes a shift visible, which a row of equal letters would hide.
    for (int i = 0; i < 80; ++i)
        row += char('A' + i % 26);
    t.receive(row + "\x1b[1;5H\x1b[3P");
    // Deleting three at column 5 removes indexes 4 to 6. The 4 letters before them stay, the 73
    // after them move left, and 3 blanks fill the right edge.
    EXPECT_EQ(text(1, t), row.left(4) + row.mid(7) + "   ");
    // From column 78 only three cells are left in the row, fewer than the nine asked for.
    t.receive("\x1b[1;78H\x1b[9P");
    EXPECT_EQ(text(1, t).right(3), "   ");
}

TEST(TerminalScreen, SelectAttributes)
{
    struct A { const char *seq; bool reverse, bold, underline, blink; };
    // Parameters apply from left to right: in 1;4;5;7;0;1 the 0 clears the four before it and only
    // the final bold remains. An empty parameter counts as 0, so "1;" ends plain. The numbers
    // after 38 or 48 belong to the colour; read one by one, the 1, 4 and 5 of the true-colour case
    // would switch on bold, underline and blink.
    const A CASES[] = {
        {"\x1b[1;7m", true, true, false, false},
        {"\x1b[1;4;5m", false, true, true, true},
        {"\x1b[38;5;123m", false, false, false, false}, // 256-colour foreground: no blink, no bold
        {"\x1b[48;2;1;4;5m\x1b[4m", false, false, true, false}, // true-colour background skipped whole
        {"\x1b[38:5:1m", false, false, false, false}, // sub-parameters
        {"\x1b[44m", false, false, false, false},  // colours are not known
        {"\x1b[1m\x1b[31m", false, true, false, false},
        {"\x1b[1;m", false, false, false, false},
        {"\x1b[7m\x1b[m", false, false, false, false},
        {"\x1b[1;4;5;7;0;1m", false, true, false, false},
    };
    for (const A &c : CASES) {
        TelnetTerminal t;
        t.receive(QByteArray(c.seq) + "x");
        // Attributes are read from the cell of the x, since a sequence affects only what is
        // written after it.
        const CellAttributes &a = t.screen().cell(1, 1).attributes;
        EXPECT_EQ(a.reverse, c.reverse) << c.seq;
        EXPECT_EQ(a.bold, c.bold) << c.seq;
        EXPECT_EQ(a.underline, c.underline) << c.seq;
        EXPECT_EQ(a.blink, c.blink) << c.seq;
    }
}

// The parser keeps a half-read number between blocks: "1" and "0" must join to row 10, not start
// again at 0.
TEST(TerminalScreen, SequenceSplitAcrossBlocks)
{
    TelnetTerminal t;
    t.receive("\x1b[1");
    t.receive("0;5H");
    EXPECT_EQ(t.screen().cursorRow(), 10);
    EXPECT_EQ(t.screen().cursorCol(), 5);
}

TEST(TerminalScreen, LogGetsEveryWrite)
{
    TelnetTerminal t;
    QByteArray log;
    // The writer gets its text with the line ending already included; the test only joins the
    // pieces.
    t.screen().setLogWriter([&](const QByteArray &line) { log += line; });
    t.receive("ab\r\n");
    // Pinned: received text is logged one character per line; the CR adds an empty line.
    EXPECT_EQ(log, "a\r\nb\r\n\r\n");
    // A character that wraps is logged once.
    log.clear();
    t.receive(QByteArray(81, 'x'));
    EXPECT_EQ(log, QByteArray("x\r\n").repeated(81));
}

TEST(TerminalScreen, BellAndZeroBytes)
{
    TelnetTerminal t;
    // The zero bytes are added by count, because a plain C string would end at the first of them.
    t.receive(QByteArray("a\x07", 2) + QByteArray(2, '\0') + "b");
    EXPECT_EQ(t.screen().takeBells(), 1);
    // Zero bytes are dropped, and text after two of them is no longer lost.
    EXPECT_EQ(text(1, t).left(3), "ab ");
}

TEST(TerminalScreen, ControlsAVt100DoesNotDrawDrawNothing)
{
    // SI ends every attribute reset of the vt100 terminfo entry (sgr0 = ESC [ m SI); NUL pads.
    struct Shown { const char *name; QByteArray bytes, row; };
    // SO (0x0e) selects G1 and SI (0x0f) goes back to G0. In the G1 case, lqk become "+-+" while
    // line drawing is selected, the q after SI stays a letter, and x after the next SO becomes
    // "|". In the G0 case ESC ( 0 and ESC ( B switch the set itself, so the second mqj is plain
    // text.
    const Shown CASES[] = {
        {"SI and SO with no line drawing set", "a\x0e" "b\x0f" "c", "abc"},
        {"a box in G1 (enacs, smacs, rmacs)", "\x1b(B\x1b)0\x0elqk\x0fq\x0ex\x0f", "+-+q|"},
        {"G0 line drawing and back", "\x1b(0mqj~}\x1b(Bmqj", "+-+\xb7\xa3mqj"},
        {"ESC # 8 designates nothing", "\x1b#8\x0eq", "q"},
        {"sgr0 of the vt100 entry", "\x1b[7ma\x1b[m\x0f" "b", "ab"},
        {"NUL", QByteArray("a\0b", 3), "ab"},
        {"DEL", "a\x7f" "b", "ab"},
        {"the other C0 controls", "a\x01\x02\x03\x04\x05\x06\x10\x11\x12\x13\x14\x15\x16\x17\x19\x1c\x1d\x1e\x1f" "b", "ab"},
        {"CAN and SUB outside a sequence", "a\x18\x1a" "b", "ab"},
        {"SI inside a sequence", "\x1b[1\x0fm" "a", "a"},
    };
    for (const Shown &c : CASES) {
        TelnetTerminal t;
        t.receive(c.bytes);
        EXPECT_EQ(text(1, t).left(c.row.size() + 1), c.row + ' ') << c.name;
        // The cursor check catches a control that draws a blank: the text would look right, but
        // the cursor would be one column too far.
        EXPECT_EQ(t.screen().cursorCol(), c.row.size() + 1) << c.name;
    }
    TelnetTerminal bold;
    // The SI neither ends nor cancels the sequence around it: the "m" still completes it, so bold
    // is on for the a.
    bold.receive("\x1b[1\x0fm" "a");
    EXPECT_TRUE(bold.screen().cell(1, 1).attributes.bold);
}

TEST(TerminalScreen, CursorKeyMode)
{
    TelnetTerminal t;
    // Only DEC private mode 1, the form with "?", sets this state, also as a later entry in a list
    // such as ?25;1. A new connection must clear it, or the arrow keys would go on sending the
    // codes of the previous session's program.
    t.receive("\x1b[?1h\x1b=");
    EXPECT_TRUE(t.screen().applicationCursorKeys());
    t.receive("\x1b[?1l\x1b>");
    EXPECT_FALSE(t.screen().applicationCursorKeys());
    t.receive("\x1b[?25;1h");
    EXPECT_TRUE(t.screen().applicationCursorKeys());
    t.resetForConnect();
    EXPECT_FALSE(t.screen().applicationCursorKeys());
    t.receive("\x1b[1h"); // not a DEC mode
    EXPECT_FALSE(t.screen().applicationCursorKeys());
}

TEST(TerminalScreen, FullScreenProgramsLookAsLibvtermShowsThem)
{
    // Each row as its text, '|', and a letter a cell: b bold, r reverse, R both, u underline.
    auto row = [](const TelnetTerminal &t, int r) {
        QByteArray text, attributes;
        for (int col = 1; col <= TerminalScreen::COLS; ++col) {
            const TerminalScreen::Cell &cell = t.screen().cell(r, col);
            const CellAttributes &a = cell.attributes;
            text += cell.ch;
            attributes += a.underline ? 'u' : a.bold ? (a.reverse ? 'R' : 'b') : (a.reverse ? 'r' : '.');
        }
        return text + '|' + attributes;
    };
    for (const char *program : {"top", "vim", "less"}) {
        QFile stream(QString(TELNET_DATA_DIR) + "/" + program + ".vt100");
        QFile screen(QString(TELNET_DATA_DIR) + "/" + program + ".screen");
        // A recording that cannot be opened ends the whole test here, so the remaining programs
        // are not compared.
        ASSERT_TRUE(stream.open(QIODevice::ReadOnly) && screen.open(QIODevice::ReadOnly)) << program;
        const QByteArray bytes = stream.readAll();
        const QList<QByteArray> expected = screen.readAll().split('\n');
        TelnetTerminal t;
        // Blocks of 1024 bytes cut the stream without regard to its content, so an escape sequence
        // may be split between two calls.
        for (qsizetype at = 0; at < bytes.size(); at += 1024)
            t.receive(bytes.mid(at, 1024));
        // value() gives an empty text past the end of the list, so a .screen file with too few
        // lines shows up as a mismatch, not an invalid access.
        for (int r = 1; r <= TerminalScreen::ROWS; ++r)
            EXPECT_EQ(row(t, r), expected.value(r - 1)) << program << " row " << r;
    }
}
