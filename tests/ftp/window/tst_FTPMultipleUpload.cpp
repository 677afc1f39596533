// The FTP window's "Up&load to Multiple Hosts": its selected local rows reach the multi-host upload's
// file list, files only, in list order.
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "FTP.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "MultipleUploadTool.h"
#include "QTestMain.h"
#include "ScriptedDesktop.h"

class FTPMultipleUploadTest : public QObject {
    Q_OBJECT

private:
    QPointer<TFTPfrm> window;
    FileListView *list = nullptr;
    QTableView *report = nullptr;

    int rowNamed(const QString &name) const
    {
        for (int row = 0; row < list->itemCount(); ++row) {
            if (list->model()->entry(row).name == name)
                return row;
        }
        return -1;
    }

    void settle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!window->isBusy() && !list->model()->isFilling()
                                     && !window->findChild<QTimer *>("mousetimer")->isActive(),
                                 20000);
    }

    // Down from the root volume, one double-click per folder.
    void openLocally(const QString &path)
    {
        for (const QString &component : path.split('/', Qt::SkipEmptyParts)) {
            const int row = rowNamed(component);
            QVERIFY2(row >= 0, qPrintable(component + " not in " + window->currentFolder()));
            const QModelIndex index = list->model()->index(row, 0);
            list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            report->setFocus();
            emit report->doubleClicked(index); // the view's own (QTest's synthetic one does not reach it offscreen)
            settle();
        }
        QCOMPARE(window->currentFolder(), path + '/');
    }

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

        window = new TFTPfrm;
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        list = window->findChild<FileListView *>("List");
        report = window->findChild<QTableView *>("ListReport");
        QTRY_VERIFY(list->itemCount() > 0);
        settle();
        openLocally(path);
        QItemSelection rows;
        for (const char *name : {"folder.d", "c", "b.txt"})
            rows.select(list->model()->index(rowNamed(name), 0), list->model()->index(rowNamed(name), 4));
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
