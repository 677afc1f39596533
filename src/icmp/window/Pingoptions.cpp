/*
 * Builds a fixed-size dialog over PingSettings and moves values between its controls and the ini
 * file. The constructor makes the controls and ends with FormActivate, which fills them from a
 * fresh load; showEvent does so again when the dialog appears. Button1Click goes the other way,
 * gathering the controls into a new PingSettings and saving it, while Button2Click closes without
 * writing. No copy of the settings is kept between these steps, so pending edits live in the
 * controls alone.
 */
#include "Pingoptions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "Desktop.h"
#include "PingSettings.h"

TOptionsPingfrm::TOptionsPingfrm(QWidget *owner) : QDialog(owner)
{
    setObjectName("OptionsPingfrm");
    setWindowTitle("Ping Options");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The range is set before FormActivate puts values in, and QSpinBox clamps what setValue gets:
    // a stored TTL of 300 shows as 255, and OK then writes 255.
    auto spin = [this](const char *name, int low, int high) {
        auto *box = new QSpinBox(this);
        box->setObjectName(QLatin1String(name));
        box->setRange(low, high);
        return box;
    };
    SpinEdit1 = spin("SpinEdit1", 0, 255);
    SpinEdit2 = spin("SpinEdit2", 1, 999999999); // a time-out of 0 would call every answer lost
    SpinEdit3 = spin("SpinEdit3", 0, 999999999);
    SpinEdit4 = spin("SpinEdit4", 0, 999999999);
    cb1 = new QCheckBox("Do only", this);
    cb1->setObjectName("cb1");
    cb2 = new QCheckBox("View only &last", this);
    cb2->setObjectName("cb2");
    // The buddy gives the label's & letter a target, so Alt+T moves to SpinEdit1. "Pings." has no
    // such letter and just ends its row.
    auto label = [this](const char *name, const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setBuddy(buddy);
        return l;
    };
    auto *grid = new QGridLayout(this);
    grid->addWidget(label("Label1", "&TTL:", SpinEdit1), 0, 0);
    grid->addWidget(SpinEdit1, 0, 1);
    grid->addWidget(label("Label5", "Time&out (ms):", SpinEdit2), 1, 0);
    grid->addWidget(SpinEdit2, 1, 1);
    grid->addWidget(cb1, 2, 0);
    grid->addWidget(SpinEdit3, 2, 1);
    grid->addWidget(label("Label2", "Pings.", SpinEdit3), 2, 2);
    grid->addWidget(cb2, 3, 0);
    grid->addWidget(SpinEdit4, 3, 1);
    grid->addWidget(label("Label3", "Pings.", SpinEdit4), 3, 2);
    auto *Button1 = new QPushButton("&OK", this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    auto *Button2 = new QPushButton("&Cancel", this);
    Button2->setObjectName("Button2");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    grid->addLayout(buttons, 4, 0, 1, 3);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    connect(Button1, &QPushButton::clicked, this, &TOptionsPingfrm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TOptionsPingfrm::Button2Click);
    FormActivate();
}

void TOptionsPingfrm::showEvent(QShowEvent *event)
{
    // Loading on show means that edits left over from a cancelled round are replaced by the stored
    // values.
    FormActivate();
    QDialog::showEvent(event);
}

void TOptionsPingfrm::FormActivate()
{
    const PingSettings s = PingSettings::load();
    SpinEdit1->setValue(s.ttl);
    SpinEdit2->setValue(s.timeoutMs);
    cb1->setChecked(s.doOnly);
    cb2->setChecked(s.doLast);
    SpinEdit3->setValue(s.only);
    SpinEdit4->setValue(s.last);
}

void TOptionsPingfrm::Button1Click()
{
    // Each of the six fields is set from a control, so no struct default reaches the file.
    PingSettings s;
    s.ttl = SpinEdit1->value();
    s.timeoutMs = SpinEdit2->value();
    s.doOnly = cb1->isChecked();
    s.only = SpinEdit3->value();
    s.doLast = cb2->isChecked();
    s.last = SpinEdit4->value();
    if (!s.save())
        Desktop::instance().message(this, Desktop::applicationTitle(), "The ping options could not be saved.");
    accept();
}

void TOptionsPingfrm::Button2Click()
{
    reject();
}
