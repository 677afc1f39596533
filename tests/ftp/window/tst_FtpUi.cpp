// The FTP window's menu bar: its buttons open their menus with the window's own Alt keys, and are
// not left drawn pressed once their menu has closed.
#include <QApplication>
#include <QMenu>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "BusyState.h"
#include "FtpUi.h"
#include "QTestMain.h"
#include "ToolWindow.h"

// Each test builds its own Window, so no focus, hover or pressed state carries over from one to
// the next.
class FtpUiTest : public QObject {
    Q_OBJECT

    struct Window {
        ToolWindow window{nullptr, "FTPHelp.hlp"};
        QStandardItemModel tree;
        BusyState busy;
        FtpUi ui;
        Window()
        {
            // Builds the menus, the buttons and the tree view inside the window, which is shown
            // only once they exist.
            ui.setupUi(&window, &tree, &busy);
            window.show();
        }
    };

    // Runs `check` on the popup shown next, then closes it.
    static void whenAMenuOpens(std::function<void(QWidget *popup)> check)
    {
        // Must be called before the key or click that opens the menu, because that call returns
        // only after the menu has closed. The timer fires in the event loop that runs meanwhile,
        // and closing the popup lets the test go on. The check gets null if no popup is open.
        QTimer::singleShot(0, [check] {
            QWidget *popup = QApplication::activePopupWidget();
            check(popup);
            if (popup)
                popup->close();
        });
    }

private slots:
    void altKeysOpenTheWindowsOwnMenus_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("menu");
        QTest::newRow("Alt+S") << int(Qt::Key_S) << "FTPMenu";
        QTest::newRow("Alt+F") << int(Qt::Key_F) << "FileMenu";
        QTest::newRow("Alt+E") << int(Qt::Key_E) << "EditMenu";
        QTest::newRow("Alt+V") << int(Qt::Key_V) << "ViewMenu";
        QTest::newRow("Alt+M") << int(Qt::Key_M) << "Miscellaneousmenu";
        QTest::newRow("Alt+H") << int(Qt::Key_H) << "HelpMenu";
    }

    void altKeysOpenTheWindowsOwnMenus()
    {
        QFETCH(int, key);
        QFETCH(QString, menu);
        Window w;
        // Keyboard focus and shortcuts need an active window, so the key is sent only after that.
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        // The keys must open the menus even while the focus is in the tree.
        w.ui.Tree->setFocus();
        QString opened;
        whenAMenuOpens([&opened](QWidget *popup) { opened = popup ? popup->objectName() : QString(); });
        QTest::keyClick(w.ui.Tree, Qt::Key(key), Qt::AltModifier);
        QCOMPARE(opened, menu);
    }

    void aButtonIsNotLeftPressedAfterItsMenuCloses()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        auto *file = w.window.findChild<QToolButton *>("FileTB");
        QVERIFY(file);
        // The event marks the button as hovered, while the real pointer is then placed in the
        // window's far corner. The button thus has a hover state that it must give up when the
        // menu closes.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), file->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(file, &enter); // the pointer came over the button
        QCursor::setPos(w.window.mapToGlobal(QPoint(w.window.width() - 5, w.window.height() - 5)));
        bool downWhileOpen = false;
        whenAMenuOpens([&downWhileOpen, file](QWidget *) { downWhileOpen = file->isDown(); });
        QTest::mouseClick(file, Qt::LeftButton, {}, QPoint(5, 5));
        // Shows that the menu did open with the button down; without this the next check would
        // also pass if the click had done nothing.
        QVERIFY(downWhileOpen);
        QVERIFY(!file->isDown());
        QVERIFY(!file->underMouse()); // the pointer left while the menu was open: drawn flat again
    }

    void theLocalFolderButtonShowsACaption()
    {
        Window w;
        auto *browse = w.window.findChild<QToolButton *>("LocalFolderButton");
        QVERIFY(browse);
        QCOMPARE(browse->text(), QString("..."));
        // Wide enough for the dots to be seen, not just set as text.
        QVERIFY(browse->sizeHint().width() > 10);
    }
};

CORVANE_QTEST_MAIN(FtpUiTest)
#include "tst_FtpUi.moc"
