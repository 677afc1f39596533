#include "LongTextBox.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QRect screenArea(const QWidget *widget)
{
    const QScreen *screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

} // namespace

LongTextBox::LongTextBox(QWidget *parent, const QString &title, const QString &text) : QDialog(parent)
{
    setObjectName("LongTextBox");
    setWindowTitle(title);
    auto *pane = new QPlainTextEdit(this);
    pane->setObjectName("Text");
    pane->setReadOnly(true);
    pane->setLineWrapMode(QPlainTextEdit::NoWrap);
    pane->setPlainText(text); // plain text: what a peer sent is never markup
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pane);
    layout->addWidget(buttons);
    const QRect area = screenArea(parent);
    resize(qMin(area.width() * 2 / 3, 720), area.height() * 2 / 3);
}

bool LongTextBox::overflows(const QWidget &box)
{
    const QRect area = screenArea(&box);
    const QSize wanted = box.sizeHint();
    return wanted.height() > area.height() || wanted.width() > area.width();
}
