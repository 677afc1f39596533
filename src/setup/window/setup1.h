#pragma once

#include <QDialog>
#include <QStringList>

#include "XdgPaths.h"

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeView;

// The installer's window: the user picks the install folder and the ftp default; OK hands them to
// Setup::Installer. Closing the window, whichever way, shows the final message and ends the program.
class TForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TForm1(QStringList arguments, Setup::XdgPaths paths = Setup::XdgPaths::fromEnvironment(),
                    QWidget *parent = nullptr);

    QString FSourceFolder;
    QString FInstallFolder;
    bool FSetupFailed = true;

    void progresar(int position, int maximum);

public slots:
    void DirectoryListBox1Change(const QString &folder);
    void DriveComboBox1Change(int index);
    void edit1Exit();
    void Button1Click();
    void Button2Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override; // Esc: the Cancel button

private:
    void FormCreate();
    void buildControls();
    void showFolder(const QString &folder);

    QStringList m_arguments;
    Setup::XdgPaths m_paths;
    bool m_closing = false;
    bool m_showing = false;
    QString m_scrollPending; // a folder to scroll to once its parent's contents are loaded

    QLabel *Label4 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Label3 = nullptr;
    QTreeView *DirectoryListBox1 = nullptr;
    QFileSystemModel *m_folders = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *DriveComboBox1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLineEdit *edit1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button1 = nullptr;
};
