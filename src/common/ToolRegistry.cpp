#include "ToolRegistry.h"

#include <map>

namespace ToolRegistry {

namespace {

std::map<Tool, Factory> &factories()
{
    // Built on first use, so registering works even from another file's static initialiser.
    static std::map<Tool, Factory> table;
    return table;
}

QuickConnect &quickConnectEntry()
{
    static QuickConnect entry;
    return entry;
}

} // namespace

void registerTool(Tool tool, Factory factory)
{
    factories()[tool] = std::move(factory);
}

bool isRegistered(Tool tool)
{
    return factories().count(tool) != 0;
}

QWidget *create(Tool tool, QWidget *owner)
{
    const auto found = factories().find(tool);
    // A factory may return nullptr too, so only isRegistered() tells a missing tool apart.
    return found == factories().end() ? nullptr : found->second(owner);
}

void registerQuickConnect(QuickConnect quickConnect)
{
    quickConnectEntry() = std::move(quickConnect);
}

QCoro::Task<> quickConnect(QWidget *ftpWindow, QString argument)
{
    // With nothing registered the task simply ends.
    if (quickConnectEntry())
        co_await quickConnectEntry()(ftpWindow, argument);
}

} // namespace ToolRegistry
