#pragma once

#include <optional>

#include <QCoro/QCoroTask>

#include "BackgroundClient.h"
#include "TftpClientSettings.h"
#include "ToolWindow.h"

class FileListView;
class FolderTree;
class LocalFilePane;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeView;

// The TFTP client tool: the local volumes and folders on the left (the local file pane the FTP
// window shares), a TFTP server, a remote file and a new local name on the right. Get File fetches the remote file into the local folder, Put File sends the
// selected local file under its own name, Put File as under a name the user types. Transfers run on
// the engine's worker thread (Tftp::BackgroundClient), so the window stays responsive; Get and Put
// are disabled meanwhile, and a close cancels the transfer and completes once it has stopped.
// The settings are TFTP.ini's [TFTPClient], each stored as soon as it changes.
class TTrivialFTPfrm : public ToolWindow {
    Q_OBJECT

public:
    explicit TTrivialFTPfrm(QWidget *parent = nullptr);

    Tftp::BackgroundClient *client() const { return TFTPClient; }
    QSize sizeHint() const override;
    QString localFolder() const; // FLocalFolder: the local folder listed, with a final "/"
    // The folder into the list; false when it does not exist (the list stays as it was).
    QCoro::Task<bool> MostrarFitxers(QString folder);

public slots:
    void GetFileSBClick();
    void PutFileSBClick();
    void PutAsSBClick();
    void RefreshSBClick();
    void HostEditChange();
    void FileEditChange();
    void ListClick();
    void ListDblClick(const QModelIndex &index);
    void TFTPMenuPopup();
    void SpinEdit2Change(int value); // Port
    void SpinEdit1Change(int value); // BufferSize
    void SpinEdit3Change(int value); // TimeOut
    void SpinEdit4Change(int value); // RequestedBlock
    void ComboBox1Change(int index); // FileType

protected:
    void cancelWaits() override;

private:
    void FormCreate();
    void buildUi();
    QWidget *buildControlBar();
    QWidget *buildLocalPage();
    QWidget *buildOptionsPage();
    QWidget *buildRemotePage();
    QSpinBox *addSetting(class QGridLayout *grid, int row, const char *name, const char *labelName, const QString &caption,
                         TftpClientSettings::Key key);
    void applySetting(TftpClientSettings::Key key, int value);
    void storeSetting(TftpClientSettings::Key key, int value);
    void HabilitarBotons();
    void showCounts(); // the main window's status text: the folder, its entries, the selected ones
    QString selectedFileName() const; // the first selected row's name, when that row is not a folder
    void upload(const QString &remoteName);
    void started(bool ok);
    void TFTPClientWork(qint64 bytes);
    void TFTPClientWorkEnd(const Tftp::BackgroundClient::Outcome &outcome);
    void setStatus(const QString &text);
    static QString endStatus(const Tftp::BackgroundClient::Outcome &outcome);

    QTreeView *Tree = nullptr;
    FileListView *List = nullptr;
    FolderTree *m_folders = nullptr;
    LocalFilePane *m_pane = nullptr;
    QToolButton *PutSB = nullptr;
    QToolButton *GetSB = nullptr;
    QToolButton *RefreshSB = nullptr;
    QToolButton *PutAsSB = nullptr;
    QToolButton *PutFileSB = nullptr;
    QToolButton *GetFileSB = nullptr;
    QAction *PutFile1 = nullptr;
    QAction *PutFileas1 = nullptr;
    QAction *GetFile1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QLineEdit *HostEdit = nullptr;
    QLineEdit *FileEdit = nullptr;
    QLineEdit *newnameedit = nullptr;
    QSpinBox *SpinEdit2 = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QSpinBox *SpinEdit3 = nullptr;
    QSpinBox *SpinEdit4 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLabel *m_statusPanel = nullptr; // panel 0 of StatusBar1
    Tftp::BackgroundClient *TFTPClient = nullptr;
    std::optional<WaitScope> m_transfer; // while a transfer runs: a close waits for it
    bool m_settingsWarned = false;
};
