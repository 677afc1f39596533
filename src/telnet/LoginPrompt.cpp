#include "LoginPrompt.h"

#include "TerminalScreen.h"

bool LoginPrompt::shown(const TerminalScreen &screen, Kind kind)
{
    const QByteArray prompt = screen.rowText(screen.cursorRow()).left(screen.cursorCol() - 1).trimmed().toLower();
    return prompt.endsWith(kind == Kind::Login ? "login:" : "assword:");
}
