// The FTP window's hand-off to the multi-host upload: its selected local files, in list order.
#include "FTP.h"

#include <QFile>

#include "Desktop.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "MultipleUploadTool.h"

// A row is judged by its kind, not by a "." in its name: a file without an extension goes, and a
// folder whose name has one is left out (a folder cannot be stored with STOR).
void TFTPfrm::UploadtoMultipleHosts1Click()
{
    if (refuseWhileBusy())
        return;
    const FileListModel *rows = m_ui.List->model();
    if (rows->isRemote())
        return;
    QStringList files;
    for (int row : m_ui.List->selectedRows()) {
        const FileEntry &entry = rows->entry(row);
        const QString path = FCurrentFolder + QFile::decodeName(entry.bytes());
        if (entry.isFolder())
            Desktop::instance().notice(this, "You can only use files with the multiple upload option.\nThe Folder: \""
                                                 + path + "\" will not be used.");
        else
            files << path;
    }
    MultipleUploadTool::open(files);
}
