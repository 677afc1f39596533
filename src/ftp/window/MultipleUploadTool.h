#pragma once

#include <QStringList>

class Tmultipleuploadfrm;

// The one multi-host upload dialog, made known to the shell: the main window's button and menu item
// show it with empty lists; open() is the FTP window's way in with its selected local files.
namespace MultipleUploadTool {

void install(Tmultipleuploadfrm *dialog); // the dialog outlives every caller (the program's start-up)
void uninstall();
bool isInstalled();
void open(const QStringList &files); // empties the dialog's lists, lists `files`, shows it modally

} // namespace MultipleUploadTool
