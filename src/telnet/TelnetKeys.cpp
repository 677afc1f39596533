#include "TelnetKeys.h"

TelnetKeys::Outcome TelnetKeys::map(int key, Qt::KeyboardModifiers modifiers, const QString &text, int cursorCol,
                                    bool applicationCursorKeys)
{
    // The client announces a VT100, so its cursor keys are a VT100's; ESC and a letter alone (a
    // VT52's) would reach vi or less as ESC and a command.
    const QByteArray cursorKey = applicationCursorKeys ? "\x1bO" : "\x1b[";
    Outcome out;
    out.handled = true;
    // The character 247 counts as Backspace, as it always has.
    if (key == Qt::Key_Backspace || text == QString(QChar(247))) {
        if (cursorCol <= 1) {
            out.beep = true;
            return out;
        }
        out.send = "\b";
        out.echo = Echo::Back;
        return out;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: out.send = "\r\n"; return out;
    case Qt::Key_Delete:
        out.send = "\b";
        out.echo = Echo::Back;
        return out;
    case Qt::Key_Tab: out.send = "\t"; return out;
    case Qt::Key_Left: out.send = cursorKey + 'D'; return out;
    case Qt::Key_Up: out.send = cursorKey + 'A'; return out;
    case Qt::Key_Right: out.send = cursorKey + 'C'; return out;
    case Qt::Key_Down: out.send = cursorKey + 'B'; return out;
    // These sent their Windows key numbers as bytes ('!', '"', '#', '$'), which typed stray
    // characters at the peer; they send nothing now.
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home: return out;
    case Qt::Key_Execute:
        if (modifiers & Qt::ControlModifier) {
            out.send = QByteArray("\xff\xf4", 2); // IAC IP
            return out;
        }
        out.handled = false;
        return out;
    default: break;
    }
    if (text.isEmpty()) {
        out.handled = false;
        return out;
    }
    out.send = dataBytes(text);
    out.echo = Echo::Draw;
    return out;
}

QByteArray TelnetKeys::dataBytes(const QString &text)
{
    return escapeIac(text.toLatin1());
}

// The bytes 65, 255, 66 become 65, 255, 255, 66.
QByteArray TelnetKeys::escapeIac(const QByteArray &data)
{
    QByteArray out;
    out.reserve(data.size());
    for (char c : data) {
        out += c;
        if (uchar(c) == 0xFF)
            out += c;
    }
    return out;
}
