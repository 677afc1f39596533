/*
 * Registers a factory that builds a new Telnet window per call.
 */
#include "TelnetTool.h"

#include "ToolRegistry.h"
#include "telnet2.h"

void registerTelnetTool()
{
    ToolRegistry::registerTool(Tool::Telnet, [](QWidget *owner) -> QWidget * { return new TTelnet2frm(owner); });
}
