/*
 * Registers a factory that creates a new TTrivialFTPfrm with the given owner.
 */
#include "TftpClientTool.h"

#include "ToolRegistry.h"
#include "TrivialFTP.h"

void registerTftpClientTool()
{
    ToolRegistry::registerTool(Tool::TFTPClient, [](QWidget *owner) -> QWidget * { return new TTrivialFTPfrm(owner); });
}
