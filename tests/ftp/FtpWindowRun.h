#pragma once

#include <QAction>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTest>

#include "FTP.h"

// Triggers a command of an FTP window and lets it run to its end: the command's waits are
// coroutines, so the trigger returns at its first wait. True when the window is idle again.
inline bool runToEnd(TFTPfrm *target, FtpCommand command, int timeoutMs = 30000)
{
    const QPointer<TFTPfrm> window = target; // the command may end in the window's close
    window->action(command)->trigger();
    const QDeadlineTimer deadline(timeoutMs);
    while (window && window->isBusy() && !deadline.hasExpired())
        QTest::qWait(5);
    return window && !window->isBusy();
}
