#pragma once

// A child window that takes part in the program's exit in two phases: first every child only
// answers whether it may close (no side effects), then, once the user has confirmed the exit, every
// child closes without asking again (QUIT, log-out, its clean-up). A child that is asked and then
// not told to close stays exactly as it was.
class ExitParticipant {
public:
    virtual ~ExitParticipant() = default;
    virtual bool askToClose() = 0;
    virtual void closeAgreed() = 0;
};
