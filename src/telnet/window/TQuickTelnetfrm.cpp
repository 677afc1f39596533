#include "TQuickTelnetfrm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "TelnetSettings.h"

TQuickTelnetfrm::TQuickTelnetfrm(QWidget *owner) : QDialog(owner)
{
    setObjectName("QuickTelnetfrm");
    setWindowTitle("Quick Telnet Connection");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setStyleSheet("QLineEdit { background: #FFFBD7; }"); // colour 14154751
    spinedit1 = new QSpinBox(this);
    spinedit1->setObjectName("spinedit1");
    spinedit1->setRange(1, 65535);
    echocb = new QCheckBox("Local &Echo", this);
    echocb->setObjectName("echocb");

    auto *form = new QFormLayout;
    auto *hostLabel = new QLabel("&Host Name:", this);
    hostLabel->setBuddy(Edit1);
    auto *portLabel = new QLabel("&Port:", this);
    portLabel->setBuddy(spinedit1);
    form->addRow(hostLabel, Edit1);
    form->addRow(portLabel, spinedit1);
    form->addRow(QString(), echocb);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    ok->setObjectName("OKB");
    ok->setDefault(true);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole)->setObjectName("CancelB");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Edit1->setMinimumWidth(220);
}

void TQuickTelnetfrm::showEvent(QShowEvent *event)
{
    const TelnetSettings settings = TelnetSettings::load();
    spinedit1->setValue(settings.telnetPort);
    echocb->setChecked(settings.localEcho);
    Edit1->setFocus();
    QDialog::showEvent(event);
}

QString TQuickTelnetfrm::host() const
{
    return Edit1->text().trimmed();
}

int TQuickTelnetfrm::port() const
{
    return spinedit1->value();
}

bool TQuickTelnetfrm::localEcho() const
{
    return echocb->isChecked();
}
