#pragma once

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "FTP.h"
#include "FtpSettings.h"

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

// New Folder as its user gives it: the unnamed row's in-place edit gets the name and Enter, and the
// folder is made. False when no edit opened or the window stayed busy.
inline bool nameNewFolder(TFTPfrm *window, const QString &name, int timeoutMs = 30000)
{
    window->action(FtpCommand::NewFolder)->trigger();
    const QPointer<QLineEdit> editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!editor)
        return false;
    editor->setText(name);
    QTest::keyClick(editor, Qt::Key_Return); // the edit ends, and the name is given, a turn later
    const QDeadlineTimer deadline(timeoutMs);
    while ((editor || window->isBusy()) && !deadline.hasExpired())
        QTest::qWait(5);
    return !editor && !window->isBusy();
}

// Short time-outs, so that a test that goes wrong fails instead of hanging, and no welcome box.
inline bool saveQuickSettings()
{
    FtpSettings settings;
    settings.cxTOut = settings.txTOut = settings.rxTOut = 10;
    settings.showWelcome = false;
    return settings.save();
}

// Drops the window's connections and closes it; true once it is gone.
inline bool closeWindow(QPointer<TFTPfrm> &window)
{
    if (!window)
        return true;
    for (int socket : window->connections())
        window->DesConnecta(socket);
    window->close();
    return QTest::qWaitFor([&window] { return !window; }, 5000);
}
