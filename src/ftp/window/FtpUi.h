#pragma once

#include <array>

#include <QList>

#include "FtpCommand.h"
#include "OwnerDragView.h"

class ActivityBand;
class BusyState;
class FileListView;
class FtpLogBox;
class QAbstractItemModel;
class QAction;
class QActionGroup;
class QFrame;
class QLineEdit;
class QMenu;
class QProgressBar;
class QSplitter;
class QToolButton;
class QTreeView;
class QWidget;
class ToolWindow;
namespace FtpCommandTable {
struct PopupItem;
}

// The FTP window's widgets, actions and menus, made the way uic makes a form: setupUi() builds them
// into the window from the command table and leaves them here under their component names. Every
// command is one action, with its key; the speed buttons and menu items show it. Shortcuts live on
// the window, except Delete (the tree and the list) and Clear (the log box), which share Ctrl+Del.
struct FtpUi {
    void setupUi(ToolWindow *window, QAbstractItemModel *treeModel, const BusyState *busy);

    QAction *action(FtpCommand command) const { return actions[std::size_t(command)]; }

    // The gauges: TotalGauge counts files, FileGauge the bytes of the current file (64-bit, shown
    // scaled); each one's hint reads progress + " of " + maximum. The panel is placed by the window.
    void ActivartotalGauge(int files);
    void ActivarFileGauge(qint64 size);
    void setFileGaugeProgress(qint64 bytes); // IncrementarFileGauge, by the new total
    void IncrementarTotalGauge();
    void growTotalGauge(int files); // a folder being copied brought more entries to count
    void DesactivarGauges();

    std::array<QAction *, FTP_COMMAND_COUNT> actions {};
    QActionGroup *typeGroup = nullptr; // ASCIISB, BinarySB, AutoTYPESB
    QActionGroup *viewGroup = nullptr; // viewIconSB, viewSmallSB, viewListSB, viewReportSB
    QFrame *ControlBar1 = nullptr;
    ActivityBand *ProgressBar = nullptr;
    OwnerDragView<QTreeView> *Tree = nullptr;
    QSplitter *Splitter1 = nullptr;
    QSplitter *Splitter2 = nullptr;
    FileListView *List = nullptr;
    FtpLogBox *Info = nullptr;
    QWidget *PanelGauge = nullptr;
    QProgressBar *TotalGauge = nullptr;
    QProgressBar *FileGauge = nullptr;
    QAction *Upload1 = nullptr;   // the chosen local files into the current server folder
    QAction *Download1 = nullptr; // the selected server files into LocalFolderEdit's folder
    QLineEdit *LocalFolderEdit = nullptr;
    QAction *LocalFolderSB = nullptr; // chooses LocalFolderEdit's folder
    QList<QMenu *> menus; // FTPMenu, FileMenu, EditMenu, ViewMenu, Miscellaneousmenu, HelpMenu
    QMenu *lhv = nullptr;
    QMenu *ncc = nullptr; // "&Custom Commands", rebuilt whenever the Miscellaneous menu opens
    QMenu *ListPopupmenu = nullptr;
    QMenu *InfoPopUp = nullptr;

    static constexpr int INFO_BOX_HEIGHT = 50;
    static constexpr int BOTONS_PANEL_WIDTH = 400;
    static constexpr const char *COMMAND_PROPERTY = "ftpCommand"; // on pop-up items: the command shown

private:
    void createActions(QWidget *window);
    void createTransferActions(ToolWindow *window);
    QWidget *buildLocalFolder(QWidget *window);
    void showFileGauge();
    QWidget *buildControlBar(ToolWindow *window, const BusyState *busy);
    void createMenus(ToolWindow *window, QWidget *menuPanel);
    void addMenuKey(ToolWindow *window, QToolButton *button, const QString &caption);
    QWidget *buildBrowser(QWidget *window, QAbstractItemModel *treeModel);
    QWidget *buildGauges(QWidget *window);
    QMenu *createPopup(QWidget *window, const char *name, const QList<FtpCommandTable::PopupItem> &items);
    QToolButton *speedButton(FtpCommand command, QWidget *panel);

    qint64 m_fileDone = 0;
    qint64 m_fileMax = 0;
};
