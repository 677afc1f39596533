/*
 * Pings one host repeatedly, lists the replies and keeps running figures on them. startRun has the
 * base class begin the run and then starts m_run. On a timer tick probe awaits runProbe, and the
 * answer arrives in IcmpClientReply through the OnReply handler set in the constructor. There
 * m_run takes in the reply and decides whether a row is added, the oldest one goes or the run
 * ends; showStatistics then copies its figures to the gauge and labels, which paintSummary reuses
 * for the printed report.
 */
#include "ping.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include "Pingoptions.h"
#include "RecentHosts.h"

namespace {

IcmpWindow::Texts pingTexts()
{
    IcmpWindow::Texts t;
    t.caption = "Corvane FTP - Ping";
    t.tool = RecentHosts::Tool::Ping;
    t.siteManagerItem = "Ping &Site Manager";
    t.quickItem = "&Quick Ping";
    t.stopItem = "S&top Pinging";
    t.quickTitle = "Quick Ping";
    t.quickPrompt = "&Please enter the Host address to Ping:";
    t.columns = QStringList{"Number", "TimeToLive (TTL)", "Time", "Host Name", "Status"};
    // Matched to the columns by position: 60 belongs to "Number", 70 to "Status". Both lists must
    // keep the same length and order.
    t.widths = {60, 100, 100, 180, 70};
    t.runningStatus = "Pinging";
    t.siteStatus = "Pinging";
    t.idleStatus = "Not Pinging";
    t.printTitle = "Corvane FTP - Ping";
    t.reportHeading = "Corvane FTP - Ping :   Ping Results";
    return t;
}

} // namespace

TPingfrm::TPingfrm(QWidget *parent) : IcmpWindow(parent, pingTexts())
{
    setObjectName("Pingfrm");
    auto *Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    auto *row = new QHBoxLayout(Panel1);
    row->setContentsMargins(4, 2, 4, 2);
    TotalGauge = new QProgressBar(Panel1);
    TotalGauge->setObjectName("TotalGauge");
    TotalGauge->setToolTip("Ping Statistics [Blue=OK - Red=Lost]");
    TotalGauge->setRange(0, 1);
    TotalGauge->setValue(0);
    TotalGauge->setFormat(QString());
    TotalGauge->setAlignment(Qt::AlignCenter);
    // The two shares need one bar: the blue chunk covers the good replies and the red background
    // shows through for the rest.
    TotalGauge->setStyleSheet("QProgressBar { background: red; border: 1px solid gray; color: white; }"
                              "QProgressBar::chunk { background: blue; }");
    Label2 = new QLabel("Average Time : 0ms", Panel1);
    Label2->setObjectName("Label2");
    Label2->setToolTip("Average Time");
    Label4 = new QLabel("Lost Packets: 0", Panel1);
    Label4->setObjectName("Label4");
    Label4->setToolTip("Lost Packets");
    Label3 = new QLabel("Total Packets: 0", Panel1);
    Label3->setObjectName("Label3");
    Label3->setToolTip("Total Packets Sent");
    row->addWidget(TotalGauge, 1);
    for (QLabel *label : {Label2, Label4, Label3}) {
        row->addSpacing(12);
        row->addWidget(label);
    }
    m_body->addWidget(Panel1);

    MiscMenu->addSeparator();
    auto *Options1 = new QAction("&Options", this);
    Options1->setObjectName("Options1");
    connect(Options1, &QAction::triggered, this, &TPingfrm::Options1Click);
    MiscMenu->addAction(Options1);

    IcmpClient.OnReply = [this](TIdIcmpClient *, const TReplyStatus &reply) { IcmpClientReply(reply); };

    // FormCreate
    setStatus(m_texts.idleStatus);
    HabilitarBotons();
    LlegirConfiguracio();
}

void TPingfrm::LlegirConfiguracio()
{
    const PingSettings settings = PingSettings::load();
    // load does not limit the TTL, so a stored 300 becomes 255 here and -1 becomes 0.
    SpinEdit1->setValue(qBound(0, settings.ttl, 255));
    SpinEdit2->setValue(qMax(0, settings.timeoutMs));
    loadListRules(settings);
}

void TPingfrm::Options1Click()
{
    // On the heap: the window (its parent) may be destroyed while the dialog is up.
    QPointer<TPingfrm> self(this);
    auto *dialog = new TOptionsPingfrm(this);
    dialog->exec();
    if (!self)
        return;
    // Reached only while the window lives; had it gone, it would have destroyed the dialog as its
    // child. Without this delete, each opening would leave one more hidden dialog under the
    // window.
    delete dialog;
    // Runs after Cancel too, which sets both spin edits back to the stored values.
    LlegirConfiguracio();
}

void TPingfrm::startRun(const QString &host, bool fromSite)
{
    // No branch is needed, as pingTexts gives the same "Pinging" for a saved-site start and any
    // other.
    Q_UNUSED(fromSite)
    if (!beginRun(host, SpinEdit1->value(), m_texts.runningStatus, m_texts.idleStatus))
        return;
    // Comes after the beginRun check, so a refused start leaves the figures of the previous run in
    // place.
    m_run.start();
    showStatistics();
}

void TPingfrm::stopRun()
{
    setBusyRun(false);
    setStatus(m_texts.idleStatus);
    // showStatistics is not called here, so the labels go on showing the last figures after the
    // stop.
    m_run.resetAverage();
}

QCoro::Task<> TPingfrm::probe()
{
    co_await runProbe(); // the reply handler has done the rest
}

void TPingfrm::showStatistics()
{
    // A maximum of 0 would make the bar a busy animation: before the first reply it shows empty.
    TotalGauge->setMaximum(qMax(1, m_run.replyCount()));
    // The maximum has to be raised first, because QProgressBar ignores a value above it. With 4
    // replies of which 3 are good, the bar is three quarters blue and reads "3 / 4".
    TotalGauge->setValue(m_run.okCount());
    TotalGauge->setFormat(m_run.replyCount() == 0 ? QString() : QStringLiteral("%v / %m"));
    Label2->setText(m_run.averageText());
    Label3->setText(m_run.totalText());
    Label4->setText(m_run.lostText());
}

void TPingfrm::IcmpClientReply(const TReplyStatus &reply)
{
    if (!isBusy())
        return; // stopped while this probe was out
    // rowCount() is taken before this reply has a row, so the list rules are judged on the rows
    // already shown.
    const PingRun::Step step = m_run.onReply(reply, rowCount(), m_rules);
    if (step.deleteFirst)
        removeFirstRow();
    // A reply that ends the run gets no row and no refresh of the figures. Removing the first row
    // comes before this test, so it takes effect even when the run stops.
    if (step.stop) {
        QuitSBClick();
        return;
    }
    // step.row is dereferenced unchecked: onReply must supply a row whenever it does not ask to
    // stop.
    addRow(*step.row);
    showStatistics();
}

void TPingfrm::paintSummary(QPainter &painter, int n)
{
    QFont font = painter.font();
    font.setPointSize(14);
    font.setBold(true);
    painter.setFont(font);
    // drawText places the baseline, so adding the ascent makes the computed y the top of the line.
    // With n = 10 the four lines start at 960, 1020, 1080 and 1140.
    const int ascent = painter.fontMetrics().ascent();
    painter.drawText(100, (n + 2) * 60 + 240 + ascent, Label2->text());
    painter.drawText(100, (n + 3) * 60 + 240 + ascent, QStringLiteral("%1 [%2 %]").arg(Label4->text()).arg(m_run.lostPercent()));
    painter.drawText(100, (n + 4) * 60 + 240 + ascent, Label3->text());
    painter.drawText(100, (n + 5) * 60 + 240 + ascent,
                     QStringLiteral("%1 [%2 %]").arg(m_run.okText()).arg(m_run.okPercent()));
}
