/*
 * Checks the About dialog and the TEtiq3D label. The dialog is searched for its controls by object
 * name, to compare texts, size, links and cursors; clicks on the links end in ScriptedDesktop,
 * which records the addresses. The label is tested alone, through its edge colours and through
 * pictures of what it draws.
 */
#include <QLabel>
#include <QTest>

#include "BuildInfo.h"
#include "Etiq3D.h"
#include "QTestMain.h"
#include "ScriptedDesktop.h"
#include "about.h"

class AboutTest : public QObject {
    Q_OBJECT

private slots:
    void showsProductAndVersion()
    {
        TAboutfrm about;
        QCOMPARE(about.windowTitle(), QString("About..."));
        QCOMPARE(about.findChild<QLabel *>("ProductName")->text(), QString(" CORVANE  FTP  Suite"));
        QVERIFY(about.findChild<QLabel *>("Version")->text().contains(BuildInfo::VERSION));
    }

    void theProductNameIsNeverClipped_data()
    {
        // The empty row leaves the fonts as they are, while the other one puts a wider font in
        // place of Times New Roman.
        QTest::addColumn<QString>("font");
        QTest::newRow("the metric-compatible Times") << "";
        QTest::newRow("a wider serif in its place") << "DejaVu Serif";
    }

    void theProductNameIsNeverClipped()
    {
        QFETCH(QString, font);
        // The substitution has to be there before the dialog is built, so that its size is worked
        // out with the wider font.
        if (!font.isEmpty())
            QFont::insertSubstitution("Times New Roman", font);
        TAboutfrm about;
        about.show();
        // Substitutions hold for the whole process and a failed QVERIFY leaves the function at
        // once, so this comes before the checks.
        QFont::removeSubstitutions("Times New Roman");
        auto *name = about.findChild<QLabel *>("ProductName");
        const int textWidth = QFontMetrics(name->font()).horizontalAdvance(name->text());
        QVERIFY2(name->contentsRect().width() >= textWidth,
                 qPrintable(QString("%1 < %2").arg(name->contentsRect().width()).arg(textWidth)));
        QVERIFY(about.width() >= 344 && about.height() >= 233);
        // Equal limits mean that the user cannot resize the dialog.
        QCOMPARE(about.minimumSize(), about.maximumSize());
    }

    void linksOpenThroughTheDesktop()
    {
        ScriptedDesktop desktop;
        TAboutfrm about;
        QTest::mouseClick(about.findChild<QLabel *>("Label1"), Qt::LeftButton);
        QTest::mouseClick(about.findChild<QLabel *>("Label3"), Qt::LeftButton);
        QCOMPARE(desktop.openedUrls,
                 QStringList({QString("mailto:") + BuildInfo::MAIL_ADDRESS, QString(BuildInfo::WEB_PAGE)}));
    }

    void onlyTheLinksShowTheHand()
    {
        TAboutfrm about;
        QCOMPARE(about.findChild<QLabel *>("Label3")->cursor().shape(), Qt::PointingHandCursor);
        // A widget without a cursor of its own shows that of its parent, so a hand set on the
        // panel would spread to the texts on it.
        QCOMPARE(about.findChild<QWidget *>("Panel1")->cursor().shape(), Qt::ArrowCursor);
    }

    void raisedAndRecessedSwapTheEdges()
    {
        TEtiq3D label("Caption");
        QCOMPARE(label.textStyle(), TEtiq3D::TTextStyle::tsRecessed);
        const auto recessed = label.edgeColors();
        label.setTextStyle(TEtiq3D::TTextStyle::tsRaised);
        const auto raised = label.edgeColors();
        QCOMPARE(raised.first, recessed.second);
        QCOMPARE(raised.second, recessed.first);
        // With two equal colours the swap above would pass without proving anything.
        QVERIFY(raised.first != raised.second);
    }

    void plainStyleDrawsLikeALabel()
    {
        TEtiq3D label("Caption");
        // Both pictures are taken at this size, so a difference can come from the style alone.
        label.resize(80, 20);
        label.setTextStyle(TEtiq3D::TTextStyle::tsNone);
        const QImage plain = label.grab().toImage();
        label.setTextStyle(TEtiq3D::TTextStyle::tsRecessed);
        QVERIFY(plain != label.grab().toImage()); // the copies show up only when styled
    }
};

CORVANE_QTEST_MAIN(AboutTest)
#include "tst_about.moc"
