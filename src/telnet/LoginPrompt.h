#pragma once

class TerminalScreen;

// When the automatic login of a saved site may send what: the login only once the host has drawn a
// prompt ending in "login:", the password only once it has drawn one ending in "assword:" (in any
// letter case, blanks after it allowed). The prompt is the text of the cursor's row before the
// cursor, so a banner, the host's echo of the login ("vm login: root") or any other text is none.
// A host that shows no prompt within BOUND_MS gets nothing.
class LoginPrompt {
public:
    enum class Kind { Login, Password };

    static constexpr int BOUND_MS = 30000;

    static bool shown(const TerminalScreen &screen, Kind kind);
};
