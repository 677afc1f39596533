#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

#include "QtDesktop.h"

namespace {

struct Shown {
    QRect frame;
    QRect ok; // in global coordinates
    QString paneText;
};

// Shows a real box, looks at it once it is up, and presses its OK button.
Shown showMessage(const QString &text)
{
    Shown shown;
    QTimer::singleShot(200, [&shown] {
        QWidget *box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        shown.frame = box->frameGeometry();
        if (const auto *pane = box->findChild<QPlainTextEdit *>())
            shown.paneText = pane->toPlainText();
        for (QAbstractButton *button : box->findChildren<QAbstractButton *>()) {
            if (button->text().remove('&') == "OK") {
                shown.ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
                button->click();
            }
        }
    });
    QtDesktop().message(nullptr, "CORVANE FTP", text);
    return shown;
}

} // namespace

TEST(QtDesktop, AMessageTallerThanTheScreenScrollsAndKeepsItsOkButtonOnIt)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QStringList greeting;
    for (int i = 1; i <= 1000; ++i)
        greeting << QString("220-Welcome line %1").arg(i);
    const Shown tall = showMessage(greeting.join('\r'));
    EXPECT_LE(tall.frame.height(), screen.height());
    EXPECT_FALSE(tall.ok.isEmpty()) << "no OK button was pressed";
    EXPECT_TRUE(screen.contains(tall.ok)) << "OK at " << tall.ok.y() << ", screen height " << screen.height();
    EXPECT_EQ(tall.paneText.split('\n').size(), 1000); // the whole text, in the scrolling pane

    const Shown plain = showMessage("220 Welcome");
    EXPECT_TRUE(plain.paneText.isEmpty()); // a short one stays an ordinary message box
    EXPECT_FALSE(plain.ok.isEmpty());
}
