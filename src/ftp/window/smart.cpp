/*
 * Asks how to go on with a partly transferred file and records the answer as a number. A caller
 * names the file with setFileName(), runs the dialog and then reads choice(). The buttons made in
 * the constructor and the keys in keyPressEvent() both end in choose(), so a new answer needs its
 * number in both places.
 */
#include "smart.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel *label(QWidget *owner, const char *name, const QString &text)
{
    auto *item = new QLabel(text, owner);
    item->setObjectName(name);
    item->setTextFormat(Qt::PlainText); // Label3 shows a path, which may come from a server
    item->setAlignment(Qt::AlignCenter);
    return item;
}

// Labels draw with WindowText and buttons with ButtonText; setting both lets one helper serve
// either kind.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

} // namespace

// CustomizeWindowHint with the title hint asks for a frame without a system menu or close button,
// which points the user to the three answers.
TSmartfrm::TSmartfrm(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("Smartfrm");
    setWindowTitle("Smart Resume");
    auto *layout = new QVBoxLayout(this);

    QLabel *Label1 = label(this, "Label1", "Smart Resume");
    QFont heading = Label1->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    Label1->setFont(heading);
    setTextColor(Label1, Qt::darkBlue);
    layout->addWidget(Label1);
    layout->addWidget(label(this, "Label2", "has detected that the file ..."));
    Label3 = label(this, "Label3", QString());
    // A label does not fill its background by default; without this the white Window colour set
    // below would not show.
    Label3->setAutoFillBackground(true);
    QPalette white = Label3->palette();
    white.setColor(QPalette::Window, Qt::white);
    Label3->setPalette(white);
    Label3->setMinimumWidth(360);
    Label3->setWordWrap(true);
    layout->addWidget(Label3);
    layout->addWidget(label(this, "Label4", "... has been partialy transferred."));
    QLabel *Label5 = label(this, "Label5", "Do you want to resume the transfer?");
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);
    layout->addWidget(Label5);

    layout->addWidget(button("SpeedButton1", "&RESUME THE TRANSFER", Qt::darkBlue, 1));
    layout->addWidget(button("SpeedButton2", "TRANSFER &ALL", palette().color(QPalette::ButtonText), 2));
    layout->addWidget(button("SpeedButton3", "&DON'T TRANSFER", Qt::red, 3));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The size has to be settled first, because the centring below uses rect().
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QToolButton *TSmartfrm::button(const char *name, const QString &caption, const QColor &color, int choice)
{
    auto *item = new QToolButton(this);
    item->setObjectName(name);
    item->setText(caption);
    item->setAutoRaise(true);
    item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setTextColor(item, color);
    connect(item, &QToolButton::clicked, this, [this, choice] { choose(choice); });
    return item;
}

void TSmartfrm::setFileName(const QString &path)
{
    Label3->setText(path);
}

void TSmartfrm::choose(int choice)
{
    // Stored before accept(), so the number is in place for whatever runs when the dialog
    // finishes.
    m_choice = choice;
    accept();
}

void TSmartfrm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_R:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose(1);
        return;
    case Qt::Key_A:
        choose(2);
        return;
    case Qt::Key_D:
        choose(3);
        return;
    case Qt::Key_Escape:
        return; // the keys choose; Escape would otherwise close the dialog behind their back
    default:
        QDialog::keyPressEvent(event);
    }
}
