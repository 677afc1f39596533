#pragma once

#include <array>

#include <QDialog>

#include "FileProperties.h"

class QLabel;
class QPushButton;

// "File Properties": what the file list knows about one entry, local or remote. The FTP window fills
// it (FileProperties1Click) and shows it modally; the dialog itself only closes.
class TFilePropfrm : public QDialog {
    Q_OBJECT

public:
    explicit TFilePropfrm(QWidget *owner = nullptr);

    // The labels, and the one picture of the four that fits.
    void fill(const FileProperties::Texts &texts);

private:
    QLabel *line(const char *name);
    void Button1Click();

    std::array<QLabel *, 4> m_images {}; // Image1 to Image4, in one place
    QLabel *Label1 = nullptr;            // the name
    QLabel *Label2 = nullptr;            // type
    QLabel *Label3 = nullptr;            // folder
    QLabel *Label4 = nullptr;            // size
    QLabel *Label5 = nullptr;            // last modification
    QLabel *Label6 = nullptr;            // attributes
    QPushButton *Button1 = nullptr;
};
