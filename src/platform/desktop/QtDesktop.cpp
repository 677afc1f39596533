#include "QtDesktop.h"

#include "LongTextBox.h"
#include "UrlOpener.h"

#include <QApplication>
#include <QDesktopServices>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

void QtDesktop::message(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    if (LongTextBox::overflows(box))
        LongTextBox(parent, title, text).exec();
    else
        box.exec();
}

bool QtDesktop::question(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}

namespace {

std::optional<QString> askText(QWidget *parent, const QString &title, const QString &prompt, const QString &initial,
                               QLineEdit::EchoMode echo)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, prompt, echo, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

} // namespace

std::optional<QString> QtDesktop::input(QWidget *parent, const QString &title, const QString &prompt,
                                        const QString &initial)
{
    return askText(parent, title, prompt, initial, QLineEdit::Normal);
}

std::optional<QString> QtDesktop::secretInput(QWidget *parent, const QString &title, const QString &prompt)
{
    return askText(parent, title, prompt, QString(), QLineEdit::Password);
}

void QtDesktop::beep()
{
    QApplication::beep();
}

bool QtDesktop::openUrl(const QString &url)
{
    const QUrl target = url.startsWith('/') ? QUrl::fromLocalFile(url) : QUrl(url);
    return QDesktopServices::openUrl(target);
}

// A local page goes through xdg-open, whose failure (no browser) is seen; other URLs as openUrl.
void QtDesktop::openUrlChecked(const QString &url, std::function<void(bool opened)> done)
{
    if (QUrl(url).isLocalFile())
        UrlOpener::open(url, std::move(done));
    else
        done(openUrl(url));
}
