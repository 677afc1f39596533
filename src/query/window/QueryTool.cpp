#include "QueryTool.h"

#include "ToolRegistry.h"
#include "WhatIP.h"
#include "Whois.h"
#include "finger.h"

void registerQueryTools()
{
    ToolRegistry::registerTool(Tool::Finger, [](QWidget *owner) -> QWidget * { return new TFingerfrm(owner); });
    ToolRegistry::registerTool(Tool::Whois, [](QWidget *owner) -> QWidget * { return new TWhoisfrm(owner); });
    ToolRegistry::registerTool(Tool::DNS, [](QWidget *owner) -> QWidget * { return new TWhatIPfrm(owner); });
}
