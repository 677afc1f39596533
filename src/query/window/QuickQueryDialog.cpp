#include "QuickQueryDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QuickQueryDialog::QuickQueryDialog(const QueryConfig &config, QWidget *owner) : QDialog(owner)
{
    setObjectName(config.quickDialogObjectName);
    setWindowTitle(config.quickDialogCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *heading = new QLabel(config.quickDialogHeading, this);
    heading->setObjectName("Label2");
    QFont font = heading->font();
    font.setBold(true);
    font.setPixelSize(24);
    heading->setFont(font);
    heading->setStyleSheet("color: navy;");
    heading->setTextFormat(Qt::PlainText);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setStyleSheet("QLineEdit { background: rgb(255, 251, 215); color: black; }");
    Edit1->setMinimumWidth(260);
    auto *label1 = new QLabel(config.hostLabel, this);
    label1->setObjectName("Label1");
    label1->setBuddy(Edit1);

    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    auto *label3 = new QLabel(config.textLabel, this);
    label3->setObjectName("Label3");
    label3->setBuddy(Edit2);

    auto *ok = new QPushButton("&OK", this);
    ok->setObjectName("Button2");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *cancel = new QPushButton("&Cancel", this);
    cancel->setObjectName("Button1");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QGridLayout(this);
    layout->addWidget(heading, 0, 0);
    layout->addWidget(label1, 1, 0);
    layout->addWidget(Edit1, 2, 0);
    layout->addWidget(label3, 3, 0);
    layout->addWidget(Edit2, 4, 0);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 5, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString QuickQueryDialog::host() const
{
    return Edit1->text();
}

QString QuickQueryDialog::text() const
{
    return Edit2->text();
}

void QuickQueryDialog::setHost(const QString &host)
{
    Edit1->setText(host);
}

void QuickQueryDialog::setText(const QString &text)
{
    Edit2->setText(text);
}
