// The FTP window's "Up&load to Multiple Hosts": its selected local rows reach the multi-host upload's
// file list, files only, in list order.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FtpBrowsing.h"
#include "MultipleUploadTool.h"
#include "QTestMain.h"
#include "ScriptedDesktop.h"

class FTPMultipleUploadTest : public FtpBrowsing {
    Q_OBJECT

private slots:
    void theSelectedLocalFilesAreHandedOverFoldersAreNot()
    {
        ScriptedDesktop desktop;
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).canonicalPath();
        QVERIFY(QDir(path).mkdir("folder.d"));
        for (const char *name : {"b.txt", "c", "a.bin"}) {
            QFile file(path + '/' + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QList<QStringList> opened;
        MultipleUploadTool::install([&opened](const QStringList &files) { opened << files; });

        open();
        openLocally(path);
        QItemSelection rows;
        for (const char *name : {"folder.d", "c", "b.txt"})
            rows.select(list->model()->index(rowNamed(list, name), 0), list->model()->index(rowNamed(list, name), 4));
        list->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
        window->HabilitarBotons();
        QVERIFY(window->action(FtpCommand::UploadToMultipleHosts)->isEnabled());
        window->action(FtpCommand::UploadToMultipleHosts)->trigger();

        // A file without an extension goes; a folder with one in its name stays behind, with a word.
        const QList<QStringList> expected {{path + "/b.txt", path + "/c"}};
        QCOMPARE(opened, expected);
        QCOMPARE(desktop.messages(), QStringList{"You can only use files with the multiple upload option.\nThe Folder: \""
                                                 + path + "/folder.d\" will not be used."});
        MultipleUploadTool::uninstall();
        window->close();
        QTRY_VERIFY(!window);
    }
};

CORVANE_QTEST_MAIN(FTPMultipleUploadTest)
#include "tst_FTPMultipleUpload.moc"
