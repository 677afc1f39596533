#include "SysInfo.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "SystemInformation.h"

namespace {

void setColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

void setBold(QLabel *label)
{
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
}

QStyle::StandardPixmap drivePicture(LocalDrive::Type type)
{
    switch (type) {
    case LocalDrive::Type::Removable:
        return QStyle::SP_DriveFDIcon;
    case LocalDrive::Type::Remote:
        return QStyle::SP_DriveNetIcon;
    case LocalDrive::Type::CdRom:
        return QStyle::SP_DriveCDIcon;
    case LocalDrive::Type::Unknown:
        return QStyle::SP_MessageBoxWarning;
    case LocalDrive::Type::Fixed:
    case LocalDrive::Type::RamDisk:
        break;
    }
    return QStyle::SP_DriveHDIcon;
}

} // namespace

TSysfrm::TSysfrm(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                         | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("Sysfrm");
    setWindowTitle("System Information");
    auto *layout = new QGridLayout(this);
    layout->setHorizontalSpacing(16);

    Image1 = line("Image1");
    Image1->setFixedSize(32, 32);
    layout->addWidget(Image1, 0, 0, 2, 1, Qt::AlignTop);
    Label1 = line("Label1");
    setColor(Label1, Qt::blue);
    setBold(Label1);
    layout->addWidget(Label1, 0, 1);
    Label2 = line("Label2");
    setColor(Label2, QColor(0, 0, 128)); // navy
    setBold(Label2);
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(Label2, 1, 1);
    Label3 = line("Label3");
    Label4 = line("Label4");
    Label5 = line("Label5");
    layout->addWidget(Label3, 2, 1);
    layout->addWidget(Label4, 3, 1);
    layout->addWidget(Label5, 4, 1);

    Button1 = new QPushButton("&OK", this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(Button1, 5, 0, 1, 2, Qt::AlignHCenter);
    layout->setColumnMinimumWidth(1, 260);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QLabel *TSysfrm::line(const char *name)
{
    auto *label = new QLabel(this);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText); // a mount point is any name the user gave a folder
    return label;
}

void TSysfrm::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TSysfrm::FormShow()
{
    const SystemInformation::Facts facts = SystemInformation::read(FDrive);
    const SystemInformation::Texts texts = SystemInformation::texts(facts);
    Label1->setText(texts.heading);
    Label2->setText(texts.type);
    Label3->setText(texts.total);
    Label4->setText(texts.free);
    Label5->setText(texts.memory);
    Image1->setPixmap(style()->standardIcon(drivePicture(facts.type)).pixmap(32, 32));
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
