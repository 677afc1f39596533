#pragma once

#include <QString>
#include <QWidget>

class QFileSystemModel;
class QLineEdit;
class QModelIndex;
class QTreeView;

// The TFTP client window's local side for now: a folder field over the entries of that folder
// (folders first, ".." to go up). Double-clicking a folder enters it, a file opens through the desktop.
class TftpLocalPane : public QWidget {
    Q_OBJECT

public:
    explicit TftpLocalPane(QWidget *parent = nullptr);

    QString folder() const { return m_folder; } // ends with "/"
    // Lists `folder`; false, with nothing changed, when it names no folder.
    bool showFolder(const QString &folder);
    void refresh() { showFolder(m_folder); }
    // The first selected entry's name when that entry is a file; empty when it is a folder or when
    // nothing is selected.
    QString selectedFileName() const;
    int entryCount() const;    // ".." aside
    int selectedCount() const;

signals:
    void selectionChanged();
    void listed(); // the folder's entries are in

private:
    void folderEdited();
    void opened(const QModelIndex &index);
    QModelIndex firstSelected() const;

    QLineEdit *m_folderEdit = nullptr;
    QTreeView *List = nullptr;
    QFileSystemModel *m_model = nullptr;
    QString m_folder;
};
