#pragma once

#include <QByteArray>
#include <QString>
#include <Qt>

// What a key pressed in the Telnet screen sends and what it does locally: Enter sends CR LF, the
// cursor keys what a VT100's send (ESC [ and a letter, or ESC O and a letter once the host has set
// the cursor-key mode, as full-screen programs do), Tab one byte 9, Backspace and the character 247 byte 8
// (only a beep at column 1), Delete byte 8, Ctrl+Execute IAC IP, a character its byte. Text is
// sent in Latin-1, the screen's own character set, with a data byte 255 doubled (RFC 854) so it is
// never taken for IAC.
class TelnetKeys {
public:
    enum class Echo { None, Draw, Back };
    struct Outcome {
        QByteArray send;
        Echo echo = Echo::None; // with local echo: draw `send`, or move the cursor back one column
        bool beep = false;
        bool handled = false;   // false: the key is not the terminal's (leave it to the window)
    };

    static Outcome map(int key, Qt::KeyboardModifiers modifiers, const QString &text, int cursorCol,
                       bool applicationCursorKeys = false);

    // Text (typed or pasted) as the bytes that go on the wire.
    static QByteArray dataBytes(const QString &text);
    static QByteArray escapeIac(const QByteArray &data);
};
