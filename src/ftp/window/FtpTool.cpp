/*
 * Registers two callbacks: a factory for the window, and a coroutine that ignores any window which
 * is not a TFTPfrm.
 */
#include "FtpTool.h"

#include "FTP.h"
#include "ToolRegistry.h"

void registerFtpTool()
{
    ToolRegistry::registerTool(Tool::FTP, [](QWidget *owner) -> QWidget * { return new TFTPfrm(owner); });
    ToolRegistry::registerQuickConnect([](QWidget *window, QString argument) -> QCoro::Task<> {
        if (auto *ftp = qobject_cast<TFTPfrm *>(window))
            co_await ftp->mostrarQuick(argument);
    });
}
