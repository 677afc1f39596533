#pragma once

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

class FtpEngine;
class LocalSearch;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class RemoteSearch;

// "Search": looks for a file by name (without regard to case) in the folder the FTP window shows and
// every folder below it, on the local disk or on the server over the window's connection, and lists
// every hit as a full path. A double-click on a hit closes the dialog with the hit's folder and name
// for the window to open and select. The walks are LocalSearch and RemoteSearch; while one runs only
// Cancel is offered, and a close meanwhile cancels it and closes once it has stopped.
class TSearchfrm : public QDialog {
    Q_OBJECT

public:
    // The window's engine carries the server walk on `socket`; -1: the folder is local.
    TSearchfrm(FtpEngine &engine, const QString &startFolder, int socket, QWidget *owner = nullptr);
    ~TSearchfrm() override;

    // FResultFolder and FResultName: the chosen hit's folder (a folder text, as the window holds it)
    // and name; empty when the dialog closed without a choice.
    QString resultFolder() const { return FResultFolder; }
    QString resultName() const { return FResultName; }
    bool isSearching() const { return m_searching; }

public slots:
    QCoro::Task<> SearchSBClick();
    void CancelSBClick();
    void ExitSBClick();
    void ListBox1DblClick();
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override; // Edit1KeyPress
    void showEvent(QShowEvent *event) override;                 // FormActivate

private:
    struct Hit {
        QString folder; // as the window holds folder texts
        QString name;
    };

    void buildForm();
    void setSearching(bool searching);
    void addHit(const QByteArray &path);
    QCoro::Task<> FerCerca();    // the local walk
    QCoro::Task<> FerCercaRec(); // the server walk
    void showPanel(const QString &text);

    FtpEngine &m_engine;
    QString FStartFolder;
    int FSocket = -1;
    QString FResultFolder;
    QString FResultName;
    QList<Hit> m_hits;
    bool m_searching = false;
    bool m_closeWhenStopped = false;

    RemoteSearch *m_remote = nullptr;
    LocalSearch *m_local = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *SearchSB = nullptr;
    QPushButton *CancelSB = nullptr;
    QPushButton *ExitSB = nullptr;
    QLabel *Panel1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
};
