#include "WhatIP.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

#include "ActivityBand.h"
#include "Desktop.h"

namespace {

constexpr int RESULT_LEFT = 8;
constexpr int RESULT_WIDTH = 250;

QToolButton *speedButton(QWidget *parent, const QString &name, const QString &hint, QStyle::StandardPixmap icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setIcon(parent->style()->standardIcon(icon));
    return button;
}

} // namespace

TWhatIPfrm::TWhatIPfrm(QWidget *parent) : ToolWindow(parent, "corvaneftp.hlp", "whatip")
{
    setObjectName("WhatIPfrm");
    setWindowTitle("DNS");
    buildForm();
    // FormCreate
    FWidth = WIDTH;
    FormResize();
}

TWhatIPfrm::~TWhatIPfrm() = default;

QString TWhatIPfrm::hostNamePrompt()
{
    return "&Host Name:  (i.e: www.example.com)";
}

QString TWhatIPfrm::addressPrompt()
{
    return "&IP Address:  (i.e: 192.0.2.10)";
}

void TWhatIPfrm::buildForm()
{
    auto *form = new QWidget(this);
    setCentralWidget(form);

    auto *image = new QLabel(form);
    image->setObjectName("Image1");
    image->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    image->setGeometry(8, 6, 32, 32);
    auto *title = new QLabel("DNS", form);
    title->setObjectName("Label1");
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(16);
    title->setFont(titleFont);
    title->setStyleSheet("color: navy;");
    title->setGeometry(46, 6, 70, 32);

    RadioButton1 = new QRadioButton("Host Name to IP@", form);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton1->setChecked(true);
    RadioButton1->setGeometry(120, 2, 160, 20);
    RadioButton2 = new QRadioButton("IP@ to Host Name", form);
    RadioButton2->setObjectName("RadioButton2");
    RadioButton2->setGeometry(120, 22, 160, 20);

    auto *copy = speedButton(form, "SpeedButton3", "Copy Result", QStyle::SP_FileDialogContentsView);
    auto *help = speedButton(form, "SpeedButton1", "Help", QStyle::SP_MessageBoxQuestion);
    auto *exit = speedButton(form, "SpeedButton2", "Exit", QStyle::SP_DialogCloseButton);
    copy->setGeometry(284, 8, 24, 24);
    help->setGeometry(310, 8, 24, 24);
    exit->setGeometry(336, 8, 24, 24);

    Label2 = new QLabel(hostNamePrompt(), form);
    Label2->setObjectName("Label2");
    Label2->setGeometry(8, 46, 260, 18);
    Edit1 = new QLineEdit(form);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(8, 66, RESULT_WIDTH, 26);
    Label2->setBuddy(Edit1);

    Button1 = new QPushButton("What IP ?", form);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button1->setAutoDefault(true);
    Button1->setGeometry(266, 64, 96, 28);
    Button2 = new QPushButton("&Cancel", form);
    Button2->setObjectName("Button2");
    Button2->setEnabled(false);
    Button2->setGeometry(266, 96, 96, 28);

    Label3 = new QLabel(form);
    Label3->setObjectName("Label3");
    Label3->setTextFormat(Qt::PlainText); // a name from the network is never markup
    Label3->setWordWrap(true);
    QFont resultFont = Label3->font();
    resultFont.setBold(true);
    resultFont.setPointSize(14);
    Label3->setFont(resultFont);
    Label3->setStyleSheet("color: red;");
    Label3->setGeometry(RESULT_LEFT, 98, RESULT_WIDTH, 56);
    Label3->setTextInteractionFlags(Qt::TextSelectableByMouse);

    ProgressBar = new ActivityBand(form);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setBusyState(&m_busy);
    ProgressBar->setGeometry(8, 160, WIDTH - 16, 22);
    m_busy.addCursorWidget(Edit1);

    connect(RadioButton1, &QRadioButton::clicked, this, &TWhatIPfrm::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TWhatIPfrm::RadioButton2Click);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Edit1, &QLineEdit::returnPressed, this, [this] {
        if (Button1->isEnabled())
            Button1Click();
    });
    connect(Button2, &QPushButton::clicked, this, &TWhatIPfrm::Button2Click);
    // Button2 is the cancel button: Esc presses it while it is enabled.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (Button2->isEnabled())
            Button2Click();
    });
    connect(copy, &QToolButton::clicked, this, &TWhatIPfrm::SpeedButton3Click);
    connect(help, &QToolButton::clicked, this, &TWhatIPfrm::SpeedButton1Click);
    connect(exit, &QToolButton::clicked, this, &TWhatIPfrm::SpeedButton2Click);
}

void TWhatIPfrm::FormResize()
{
    setFixedSize(FWidth, HEIGHT);
}

void TWhatIPfrm::RadioButton1Click()
{
    Label2->setText(hostNamePrompt());
    Button1->setText("What IP ?");
    Edit1->clear();
}

void TWhatIPfrm::RadioButton2Click()
{
    Label2->setText(addressPrompt());
    Button1->setText("What Host ?");
    Edit1->clear();
}

QCoro::Task<> TWhatIPfrm::Button1Click()
{
    if (m_busy.isBusy())
        co_return;
    Button1->setEnabled(false);
    Button2->setEnabled(true);
    Label3->clear();
    FCancelled = false;
    const auto direction =
        RadioButton1->isChecked() ? DnsLookup::Direction::NameToAddress : DnsLookup::Direction::AddressToName;
    WaitScope wait(this);
    DnsLookup::Answer answer;
    {
        BusyState::Scope busy(&m_busy);
        answer = co_await m_lookup.run(direction, Edit1->text());
    }
    // A close during the look-up still shows "CANCELED": the window stays until this returns.
    Desktop::instance().beep();
    switch (answer.outcome) {
    case DnsLookup::Outcome::Answered:
    case DnsLookup::Outcome::Unknown: // an unknown name or address shows nothing
        Label3->setText(answer.text);
        break;
    case DnsLookup::Outcome::Failed:
        Label3->setText("ERROR");
        break;
    case DnsLookup::Outcome::TimedOut:
        // Look-up stays disabled and Cancel enabled until Cancel is pressed.
        Label3->setText("TIMEOUT");
        co_return;
    case DnsLookup::Outcome::Cancelled:
        Label3->setText("CANCELED");
        co_return;
    }
    Button1->setEnabled(true);
    Button2->setEnabled(false);
    finish();
}

void TWhatIPfrm::finish()
{
    const int textWidth = Label3->fontMetrics().horizontalAdvance(Label3->text());
    const int width = qMax(RESULT_WIDTH, textWidth + 4);
    Label3->resize(width, Label3->height());
    // Measured against the usual width, not the current one: a wide result after a wider one must
    // still fit.
    if (RESULT_LEFT + width > WIDTH)
        FWidth = width + 2 * RESULT_LEFT;
    else
        FWidth = WIDTH;
    FormResize();
}

void TWhatIPfrm::Button2Click()
{
    m_lookup.cancel();
    Button1->setEnabled(true);
    Button2->setEnabled(false);
    FCancelled = true;
}

void TWhatIPfrm::SpeedButton3Click()
{
    QApplication::clipboard()->setText(Label3->text());
}

void TWhatIPfrm::SpeedButton1Click()
{
    Contents1Click();
}

void TWhatIPfrm::SpeedButton2Click()
{
    Button2Click();
    close();
}

void TWhatIPfrm::cancelWaits()
{
    Button2Click();
}

void TWhatIPfrm::commitClose()
{
    m_lookup.cancel();
}
