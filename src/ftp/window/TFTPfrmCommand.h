#pragma once

#include <optional>

#include "BusyState.h"
#include "ConnectionsInUse.h"
#include "FTP.h"
#include "ToolWindow.h"

// A command that may wait on a server: the window is busy for its whole life and is not destroyed
// under it, and its connections are held against another window's Paste; when it ends, the commands
// are enabled again.
class TFTPfrm::Command {
public:
    explicit Command(TFTPfrm *window)
        : m_window(window), m_wait(window), m_busy(std::in_place, &window->m_busy),
          m_connections(window->ownConnections(), window->m_engine.get())
    {
    }
    ~Command()
    {
        m_busy.reset();
        m_window->HabilitarBotons();
    }
    Command(const Command &) = delete;
    Command &operator=(const Command &) = delete;

    // The window is closing: the command touches nothing more.
    bool closing() const { return m_wait.closing(); }

private:
    TFTPfrm *m_window;
    ToolWindow::WaitScope m_wait;
    std::optional<BusyState::Scope> m_busy;
    ConnectionsInUse::Claim m_connections;
};
