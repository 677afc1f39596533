#pragma once

#include <functional>

#include <QStringList>

// The one multi-host upload dialog, made known to the shell: the main window's button and menu item
// open it with no files; open() is also the FTP window's way in with its selected local files.
namespace MultipleUploadTool {

// Empties the dialog's lists, lists the files and shows it modally (Tmultipleuploadfrm::mostrarform
// of the instance made at start-up); tests put in their own.
using Opener = std::function<void(const QStringList &files)>;

void install(Opener opener);
void uninstall();
void open(const QStringList &files); // nothing when none is installed

} // namespace MultipleUploadTool
