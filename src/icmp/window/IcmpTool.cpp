/*
 * Hands the registry one factory per tool; each call builds a new window for the given owner.
 */
#include "IcmpTool.h"

#include "ToolRegistry.h"
#include "ping.h"
#include "traceroute.h"

void registerIcmpTool()
{
    ToolRegistry::registerTool(Tool::Ping, [](QWidget *owner) -> QWidget * { return new TPingfrm(owner); });
    ToolRegistry::registerTool(Tool::Traceroute, [](QWidget *owner) -> QWidget * { return new TTraceroutefrm(owner); });
}
