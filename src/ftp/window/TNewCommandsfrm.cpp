#include "TNewCommandsfrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "CustomCommandList.h"
#include "Desktop.h"

namespace {

QPushButton *addButton(QWidget *owner, QLayout *layout, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, owner);
    button->setObjectName(name);
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

} // namespace

TNewCommandsfrm::TNewCommandsfrm(QWidget *owner) : QDialog(owner)
{
    setObjectName("NewCommandsfrm");
    setWindowTitle("New Commands");
    buildForm();
    // FormCreate
    FResult.clear();
    doitsb->setEnabled(false);
    LlegeixComandes();
}

void TNewCommandsfrm::buildForm()
{
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    auto *listLabel = new QLabel("C&ommands", this);
    listLabel->setBuddy(ListBox1);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setEnabled(false);
    auto *editLabel = new QLabel("&Custom Commands :", this);
    editLabel->setBuddy(Edit1);
    Label3 = new QLabel("Note : Use %[Name] for user input and %f for Selected File", this);
    Label3->setObjectName("Label3");
    Label3->setTextFormat(Qt::PlainText);

    auto *buttons = new QVBoxLayout;
    SpeedButton1 = addButton(this, buttons, "SpeedButton1", "Ne&w");
    SpeedButton3 = addButton(this, buttons, "SpeedButton3", "&Edit");
    SpeedButton2 = addButton(this, buttons, "SpeedButton2", "De&lete");
    buttons->addStretch();
    doitsb = addButton(this, buttons, "doitsb", "&Do it !");
    SpeedButton5 = addButton(this, buttons, "SpeedButton5", "E&xit");

    auto *editRow = new QHBoxLayout;
    editRow->addWidget(Edit1, 1);
    OKSB = addButton(this, editRow, "OKSB", "&OK");
    OKSB->setEnabled(false);

    auto *grid = new QGridLayout(this);
    grid->addWidget(listLabel, 0, 0);
    grid->addWidget(ListBox1, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(editLabel, 2, 0, 1, 2);
    grid->addLayout(editRow, 3, 0, 1, 2);
    grid->addWidget(Label3, 4, 0, 1, 2);
    resize(460, 320);

    connect(SpeedButton1, &QPushButton::clicked, this, &TNewCommandsfrm::SpeedButton1Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TNewCommandsfrm::SpeedButton3Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TNewCommandsfrm::SpeedButton2Click);
    connect(SpeedButton5, &QPushButton::clicked, this, &TNewCommandsfrm::SpeedButton5Click);
    connect(OKSB, &QPushButton::clicked, this, &TNewCommandsfrm::OKSBClick);
    // ListBox1Click and ListBox1KeyPress: the entry that becomes current, by mouse or key.
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TNewCommandsfrm::ListBox1Click);
}

void TNewCommandsfrm::LlegeixComandes()
{
    m_templates = CustomCommandList().read();
    const bool noneStored = m_templates.isEmpty();
    if (noneStored)
        m_templates = CustomCommandList::defaults();
    CustomCommandList::sort(m_templates);
    if (noneStored)
        ActualitzaComandes(); // the defaults are stored, in the editor's order
    showTemplates();
}

void TNewCommandsfrm::ActualitzaComandes()
{
    CustomCommandList list;
    if (!list.write(m_templates)) {
        Desktop::instance().message(this, Desktop::applicationTitle(),
                                    "The custom commands could not be saved: " + list.errorString());
    }
}

void TNewCommandsfrm::showTemplates(const QString &current)
{
    const QSignalBlocker quiet(ListBox1); // Edit1 keeps the text it shows
    ListBox1->clear();
    ListBox1->addItems(m_templates);
    const int row = m_templates.indexOf(current);
    if (row >= 0)
        ListBox1->setCurrentRow(row);
}

void TNewCommandsfrm::ListBox1Click()
{
    if (QListWidgetItem *item = ListBox1->currentItem())
        Edit1->setText(item->text());
}

void TNewCommandsfrm::startEditing(const QString &mode)
{
    FMode = mode;
    Edit1->setEnabled(true);
    OKSB->setEnabled(true);
    ListBox1->setEnabled(false);
    Edit1->setFocus();
}

void TNewCommandsfrm::stopEditing()
{
    Edit1->setEnabled(false);
    OKSB->setEnabled(false);
    ListBox1->setEnabled(true);
}

void TNewCommandsfrm::SpeedButton1Click()
{
    startEditing("NEW");
}

void TNewCommandsfrm::SpeedButton3Click()
{
    if (ListBox1->currentRow() < 0)
        return; // nothing to edit
    startEditing("EDIT");
}

void TNewCommandsfrm::OKSBClick()
{
    const QString text = Edit1->text();
    if (text.trimmed().isEmpty()) {
        Desktop::instance().beep(); // an empty command would be an empty menu item that sends nothing
        return;
    }
    if (FMode != "NEW" && ListBox1->currentRow() >= 0)
        m_templates.removeAt(ListBox1->currentRow());
    m_templates << text;
    CustomCommandList::sort(m_templates);
    stopEditing();
    showTemplates(text);
    ActualitzaComandes();
}

void TNewCommandsfrm::SpeedButton2Click()
{
    const int row = ListBox1->currentRow();
    if (row < 0 || !ListBox1->isEnabled())
        return;
    m_templates.removeAt(row);
    showTemplates();
    ActualitzaComandes();
}

void TNewCommandsfrm::SpeedButton5Click()
{
    ActualitzaComandes();
    FResult.clear();
    accept();
}
