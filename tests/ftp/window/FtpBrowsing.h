#pragma once

#include <functional>

#include <QAbstractItemModel>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "FileListModel.h"
#include "FileListView.h"
#include "FTP.h"
#include "ScriptedDesktop.h"
#include "TestFiles.h"

// What the FTP window tests that browse folders share: rows and nodes found by name, and a window
// driven as its user does it (rows selected, double-clicked, Enter pressed, folders opened).

inline int rowNamed(const FileListView *list, const QString &name)
{
    for (int row = 0; row < list->itemCount(); ++row) {
        if (list->model()->entry(row).name == name)
            return row;
    }
    return -1;
}

inline QStringList names(const FileListView *list)
{
    QStringList texts;
    for (int row = 0; row < list->itemCount(); ++row)
        texts << list->model()->entry(row).name;
    return texts;
}

inline QModelIndex childNamed(const QModelIndex &parent, const QString &caption)
{
    const QAbstractItemModel *model = parent.model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        if (model->index(row, 0, parent).data().toString() == caption)
            return model->index(row, 0, parent);
    }
    return {};
}

// Runs a hook while a question is up (a list refilled meanwhile, an Abort).
class HookedDesktop : public ScriptedDesktop {
public:
    bool question(QWidget *parent, const QString &title, const QString &text) override
    {
        if (onQuestion)
            onQuestion(text);
        return ScriptedDesktop::question(parent, title, text);
    }
    std::function<void(const QString &text)> onQuestion;
};

// The base of such a test: open() makes the window; the rest drive it.
class FtpBrowsing : public QObject {
protected:
    QPointer<TFTPfrm> window;
    FileListView *list = nullptr;
    QTableView *report = nullptr;
    QTreeView *tree = nullptr;

    void open()
    {
        window = new TFTPfrm;
        window->resize(900, 600);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        list = window->findChild<FileListView *>("List");
        report = window->findChild<QTableView *>("ListReport");
        tree = window->findChild<QTreeView *>("Tree");
        QTRY_VERIFY(list->itemCount() > 0); // the root volume, read in the background
        settle();
    }

    // The window idle and its list whole.
    void settle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!window->isBusy() && !list->model()->isFilling()
                                     && !window->findChild<QTimer *>("mousetimer")->isActive(),
                                 20000);
    }

    // The window logged in anonymously to a server on loopback, and idle again.
    [[nodiscard]] bool connectTo(quint16 port)
    {
        TFTPfrm::ConnectRequest request {"127.0.0.1", "anonymous", "guest@example.com", QString::number(port)};
        if (!QCoro::waitFor(window->connectar(request)))
            return false;
        settle();
        return !QTest::currentTestFailed();
    }

    // Selects rows by name; the first one becomes current.
    void selectAll(const QStringList &rows)
    {
        QVERIFY(select(rows.first()));
        for (const QString &name : rows.mid(1)) {
            const int row = rowNamed(list, name);
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    bool select(const QString &name)
    {
        const int row = rowNamed(list, name);
        if (row < 0)
            return false;
        const QModelIndex index = list->model()->index(row, 0);
        list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        report->setFocus();
        report->scrollTo(index);
        return true;
    }

    void doubleClick(const QString &name)
    {
        QVERIFY2(select(name), qPrintable(name + " not in " + names(list).join('|')));
        // The view's own double-click (QTest's synthetic one does not reach it offscreen).
        emit report->doubleClicked(list->model()->index(rowNamed(list, name), 0));
        settle();
    }

    void pressEnter(const QString &name)
    {
        QVERIFY(select(name));
        QTest::keyClick(report, Qt::Key_Return);
        settle();
    }

    // Down from the root volume to a local folder, one double-click per component.
    void openLocally(const QString &path)
    {
        QCOMPARE(window->currentFolder(), QString("/"));
        QString shown = "/";
        for (const QString &component : path.split('/', Qt::SkipEmptyParts)) {
            doubleClick(component);
            shown += component + '/';
            QCOMPARE(window->currentFolder(), shown);
        }
    }
};
