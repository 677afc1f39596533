/*
 * Shows the product name, version, mail address and web page in a fixed-size modal-style box. The
 * two links are plain labels, so the dialog filters their events and turns a mouse release into
 * Label1Click() or Label3Click(), which hand an address to Desktop. The size is fixed last,
 * because it depends on the finished layouts of both the panel and the dialog.
 */
#include "about.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "BuildInfo.h"
#include "Desktop.h"

namespace {

const QSize DESIGNED_SIZE(344, 233);

QLabel *makeLink(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    // Plain text keeps Qt from guessing at rich text, so the caption appears exactly as given.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet("color: blue;");
    // Only the link labels show the hand; the rest of the box keeps the normal pointer.
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

} // namespace

TAboutfrm::TAboutfrm(QWidget *parent) : QDialog(parent)
{
    setObjectName("Aboutfrm");
    setWindowTitle("About...");
    // CustomizeWindowHint drops the default title bar buttons and only the title is asked for
    // again, which leaves OK and Esc as the ways out the dialog itself offers.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);

    auto *productName = new QLabel(" CORVANE  FTP  Suite", panel);
    productName->setObjectName("ProductName");
    productName->setStyleSheet("background: black; color: yellow; font: bold 20pt 'Times New Roman';"
                               "border: 2px inset gray;");
    productName->setAlignment(Qt::AlignCenter);

    auto *version = new QLabel(QString("Corvane FTP Suite %1").arg(QString::fromUtf8(BuildInfo::VERSION)), panel);
    version->setObjectName("Version");

    m_label1 = makeLink("Label1", "mail: " + QString::fromUtf8(BuildInfo::MAIL_ADDRESS), panel);
    m_label3 = makeLink("Label3", QString::fromUtf8(BuildInfo::WEB_PAGE), panel);
    // QLabel has no clicked signal, so eventFilter() has to watch for the mouse. It tells the
    // labels apart by these two pointers.
    m_label1->installEventFilter(this);
    m_label3->installEventFilter(this);

    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(productName);
    panelLayout->addWidget(version);
    panelLayout->addStretch();
    panelLayout->addWidget(m_label1);
    panelLayout->addWidget(m_label3);

    auto *okButton = new QPushButton("&OK", this);
    okButton->setObjectName("OKButton");
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &TAboutfrm::OKButtonClick);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(okButton, 0, Qt::AlignHCenter);

    // The designed size, or larger where this desktop's serif font makes the product name wider:
    // the label is never narrower than its text.
    ensurePolished(); // the style sheet's font, which the label measures its text with
    // expandedTo() takes the larger value for width and height separately: a minimum of 380 by 200
    // gives 380 by 233.
    setFixedSize(DESIGNED_SIZE.expandedTo(layout->totalMinimumSize()));
}

void TAboutfrm::OKButtonClick()
{
    accept();
}

void TAboutfrm::Label1Click()
{
    Desktop::instance().openUrl("mailto:" + QString::fromUtf8(BuildInfo::MAIL_ADDRESS));
}

void TAboutfrm::Label3Click()
{
    Desktop::instance().openUrl(QString::fromUtf8(BuildInfo::WEB_PAGE));
}

bool TAboutfrm::eventFilter(QObject *watched, QEvent *event)
{
    // The button is not looked at, so a release of the right one opens the link too.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_label1)
            Label1Click();
        else if (watched == m_label3)
            Label3Click();
    }
    // The release is not swallowed; the label still gets it after the link was opened.
    return QDialog::eventFilter(watched, event);
}
