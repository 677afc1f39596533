// Keys of the Telnet screen -> bytes sent.
#include <gtest/gtest.h>

#include "TelnetKeys.h"

// The column is the cursor's, counted from 1: 5 stands for anywhere inside the row, and 1 is the
// left edge, where Backspace beeps and sends nothing. Character 255 is sent twice because a single
// 255 is Telnet's IAC and would start a command.
TEST(TelnetKeys, Table)
{
    struct Case { const char *name; int key; Qt::KeyboardModifiers mods; QString text; int col; QByteArray sent; bool beep; };
    const Case CASES[] = {
        {"Enter", Qt::Key_Return, {}, "\r", 5, "\r\n", false},
        {"Up", Qt::Key_Up, {}, {}, 5, "\x1b[A", false},
        {"Left", Qt::Key_Left, {}, {}, 5, "\x1b[D", false},
        {"Backspace", Qt::Key_Backspace, {}, "\b", 5, "\b", false},
        {"Backspace at column 1", Qt::Key_Backspace, {}, "\b", 1, "", true},
        // Kept on purpose: the character 247 is taken as Backspace, as the terminal always did.
        {"247 is Backspace", Qt::Key_division, {}, QString(QChar(247)), 5, "\b", false},
        {"247 at column 1", Qt::Key_division, {}, QString(QChar(247)), 1, "", true},
        {"Delete at column 1", Qt::Key_Delete, {}, {}, 1, "\b", false},
        {"Tab once", Qt::Key_Tab, {}, "\t", 5, "\t", false},
        {"Page Up sends nothing", Qt::Key_PageUp, {}, {}, 5, "", false},
        {"Ctrl+Execute is IAC IP", Qt::Key_Execute, Qt::ControlModifier, {}, 5, QByteArray("\xff\xf4", 2), false},
        {"letter", Qt::Key_L, {}, "l", 5, "l", false},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "\x03", 5, "\x03", false},
        {"y with diaeresis doubled", Qt::Key_ydiaeresis, {}, QString(QChar(0xFF)), 5, QByteArray("\xff\xff", 2), false},
    };
    for (const Case &c : CASES) {
        const TelnetKeys::Outcome out = TelnetKeys::map(c.key, c.mods, c.text, c.col);
        // Handled means the key was dealt with, not that bytes were sent: Page Up is handled with
        // an empty send.
        EXPECT_TRUE(out.handled) << c.name;
        EXPECT_EQ(out.send, c.sent) << c.name;
        EXPECT_EQ(out.beep, c.beep) << c.name;
    }
    // Once a full-screen program has set the cursor-key mode.
    EXPECT_EQ(TelnetKeys::map(Qt::Key_Down, {}, {}, 5, true).send, "\x1bOB");
    // Execute has a meaning only together with Ctrl, and a modifier pressed alone has none, so
    // both are left to the caller. The line above shows the fifth argument turning Down from ESC [
    // B into ESC O B.
    EXPECT_FALSE(TelnetKeys::map(Qt::Key_Execute, {}, {}, 5).handled);
    EXPECT_FALSE(TelnetKeys::map(Qt::Key_Shift, Qt::ShiftModifier, {}, 5).handled);
}
