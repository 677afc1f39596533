#include "TftpServerTool.h"

#include "TFTPServer.h"
#include "ToolRegistry.h"

void registerTftpServerTool()
{
    ToolRegistry::registerTool(Tool::TFTPServer, [](QWidget *owner) -> QWidget * { return new TTFTPServerfrm(owner); });
}
