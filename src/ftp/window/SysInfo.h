#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "System Information": the kind of the drive (mounted volume) that holds the current local folder,
// its total and free space and the machine's memory load. The caller sets FDrive and shows the
// dialog modally; FormShow fills the lines each time it is shown.
class TSysfrm : public QDialog {
    Q_OBJECT

public:
    explicit TSysfrm(QWidget *owner = nullptr);

    QString FDrive; // a folder on the drive to show: the current local folder

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    QLabel *line(const char *name);

    QLabel *Label1 = nullptr; // "Current drive: " + the mount point
    QLabel *Label2 = nullptr; // the drive type
    QLabel *Label3 = nullptr; // total disk space
    QLabel *Label4 = nullptr; // free disk space
    QLabel *Label5 = nullptr; // memory load
    QLabel *Image1 = nullptr; // the drive's picture
    QPushButton *Button1 = nullptr;
};
