#include "MultipleUploadTool.h"

#include <QPointer>

#include "ToolRegistry.h"
#include "multipleupload.h"

namespace MultipleUploadTool {

namespace {

QPointer<Tmultipleuploadfrm> &instance()
{
    static QPointer<Tmultipleuploadfrm> dialog;
    return dialog;
}

} // namespace

void install(Tmultipleuploadfrm *dialog)
{
    instance() = dialog;
    ToolRegistry::registerTool(Tool::MultipleUpload, [](QWidget *) -> QWidget * {
        open(QStringList());
        return nullptr; // a modal dialog, shown and done
    });
}

void uninstall()
{
    instance() = nullptr;
}

bool isInstalled()
{
    return !instance().isNull();
}

void open(const QStringList &files)
{
    if (Tmultipleuploadfrm *dialog = instance())
        dialog->mostrarform(files);
}

} // namespace MultipleUploadTool
