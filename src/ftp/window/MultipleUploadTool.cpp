#include "MultipleUploadTool.h"

#include "ToolRegistry.h"

namespace MultipleUploadTool {

namespace {

Opener &opener()
{
    static Opener installed;
    return installed;
}

} // namespace

void install(Opener open)
{
    opener() = std::move(open);
    ToolRegistry::registerTool(Tool::MultipleUpload, [](QWidget *) -> QWidget * {
        MultipleUploadTool::open(QStringList());
        return nullptr; // a modal dialog, shown and done
    });
}

void uninstall()
{
    opener() = nullptr;
}

void open(const QStringList &files)
{
    if (opener())
        opener()(files);
}

} // namespace MultipleUploadTool
