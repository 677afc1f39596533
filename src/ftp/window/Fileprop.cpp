#include "Fileprop.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

namespace {

constexpr int PICTURE_SIZE = 32;

void setBold(QLabel *label)
{
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
}

// A server's entry: the entry's picture with the server mark in its lower right corner.
QPixmap withServerMark(const QPixmap &picture, const QStyle *style)
{
    QPixmap marked = picture;
    QPainter painter(&marked);
    const int side = PICTURE_SIZE / 2;
    painter.drawPixmap(PICTURE_SIZE - side, PICTURE_SIZE - side,
                       style->standardIcon(QStyle::SP_DriveNetIcon).pixmap(side, side));
    return marked;
}

} // namespace

TFilePropfrm::TFilePropfrm(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                         | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("FilePropfrm");
    setWindowTitle("File Properties");
    auto *layout = new QGridLayout(this);
    layout->setHorizontalSpacing(16);

    const QPixmap folder = style()->standardIcon(QStyle::SP_DirIcon).pixmap(PICTURE_SIZE, PICTURE_SIZE);
    const QPixmap file = style()->standardIcon(QStyle::SP_FileIcon).pixmap(PICTURE_SIZE, PICTURE_SIZE);
    const QPixmap pictures[] = {folder, withServerMark(folder, style()), file, withServerMark(file, style())};
    auto *images = new QWidget(this);
    images->setFixedSize(PICTURE_SIZE, PICTURE_SIZE);
    for (std::size_t i = 0; i < m_images.size(); ++i) { // in one place; fill() shows the one that fits
        m_images[i] = new QLabel(images);
        m_images[i]->setObjectName(QString("Image%1").arg(i + 1));
        m_images[i]->setPixmap(pictures[i]);
        m_images[i]->setGeometry(0, 0, PICTURE_SIZE, PICTURE_SIZE);
        m_images[i]->hide();
    }
    layout->addWidget(images, 0, 0, Qt::AlignTop);

    Label1 = line("Label1");
    setBold(Label1);
    QPalette navy = Label1->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    Label1->setPalette(navy);
    layout->addWidget(Label1, 0, 1, Qt::AlignVCenter);
    Label2 = line("Label2");
    Label3 = line("Label3");
    Label5 = line("Label5");
    Label4 = line("Label4");
    Label6 = line("Label6");
    setBold(Label6);
    int row = 1;
    for (QLabel *label : {Label2, Label3, Label5, Label4, Label6})
        layout->addWidget(label, row++, 1);

    Button1 = new QPushButton("&OK", this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TFilePropfrm::Button1Click);
    layout->addWidget(Button1, row, 0, 1, 2, Qt::AlignHCenter);
    layout->setColumnMinimumWidth(1, 280);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QLabel *TFilePropfrm::line(const char *name)
{
    auto *label = new QLabel(this);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText); // names and attributes may come from a server
    return label;
}

void TFilePropfrm::fill(const FileProperties::Texts &texts)
{
    Label1->setText(texts.name);
    Label2->setText(texts.type);
    Label3->setText(texts.folder);
    Label4->setText(texts.size);
    Label5->setText(texts.modified);
    Label6->setText(texts.attributes);
    for (std::size_t i = 0; i < m_images.size(); ++i)
        m_images[i]->setVisible(i == std::size_t(texts.picture));
}

void TFilePropfrm::Button1Click()
{
    accept();
}
