/*
 * Runs a trace inside the shared ICMP window. Each probe puts the time-to-live that m_trace asks
 * for on the socket before sending, and answers come back through the OnReply callback to
 * IcmpClientReply, where m_trace decides what happens to the rows and whether the trace is over.
 * Both paths share m_trace, and the busy state tells them whether the run is still on.
 */
#include "traceroute.h"

#include <QSpinBox>

#include "RecentHosts.h"

namespace {

IcmpWindow::Texts traceTexts()
{
    IcmpWindow::Texts t;
    t.caption = "Corvane FTP - Traceroute";
    t.helpTopic = "Traceroute";
    t.tool = RecentHosts::Tool::Traceroute;
    t.siteManagerItem = "Traceroute && Ping &Site Manager";
    t.quickItem = "&Quick Traceroute";
    t.stopItem = "S&top Tracing";
    t.quickTitle = "Quick Traceroute";
    t.quickPrompt = "&Please enter the Host address to Trace:";
    t.columns = QStringList{"Number", "TTL", "Time", "Host IP", "Status"};
    t.widths = {60, 100, 100, 130, 100};
    t.runningStatus = "Tracing";
    t.siteStatus = "Tracing Route";
    t.printTitle = "Corvane FTP - Traceroute";
    t.reportHeading = "Corvane FTP - Traceroute :   Traceroute Results";
    return t;
}

} // namespace

TTraceroutefrm::TTraceroutefrm(QWidget *parent) : IcmpWindow(parent, traceTexts())
{
    setObjectName("Traceroutefrm");
    IcmpClient.OnReply = [this](TIdIcmpClient *, const TReplyStatus &reply) { IcmpClientReply(reply); };
    // FormCreate
    setStatus(QString());
    HabilitarBotons();
    const PingSettings settings = PingSettings::load();
    // Stored settings are forced into 0 to 255, the range of the one-byte IP field: 300 shows as
    // 255, -5 as 0.
    SpinEdit1->setValue(qBound(0, settings.ttl, 255));
    SpinEdit2->setValue(qMax(0, settings.timeoutMs));
    loadListRules(settings);
}

void TTraceroutefrm::startRun(const QString &host, bool fromSite)
{
    // The socket opens with the first hop's time-to-live: a maximum of 0 starts a trace that probes
    // nothing until it is stopped.
    if (beginRun(host, 1, fromSite ? m_texts.siteStatus : m_texts.runningStatus, QString()))
        m_trace.start();
}

void TTraceroutefrm::stopRun()
{
    setBusyRun(false);
    setStatus(QString());
    m_trace.stop();
}

QCoro::Task<> TTraceroutefrm::probe()
{
    if (!m_trace.probeDue(SpinEdit1->value()))
        co_return;
    if (!IcmpClient.setTimeToLive(m_trace.nextTtl())) {
        showError(IcmpClient.errorString());
        co_return;
    }
    // The reply handler runs inside the probe and may end the trace (which resets the next TTL).
    const bool returned = co_await runProbe();
    // A trace ended by the handler must not be advanced, or its freshly reset TTL would move on.
    if (returned && isBusy())
        m_trace.probeReturned();
}

void TTraceroutefrm::IcmpClientReply(const TReplyStatus &reply)
{
    if (!isBusy())
        return;
    // The row is added before the trace ends, so the last hop is listed too.
    const TraceRun::Step step = m_trace.onReply(reply, rowCount(), m_rules, SpinEdit1->value());
    if (step.deleteFirst)
        removeFirstRow();
    if (step.row)
        addRow(*step.row);
    if (step.end)
        QuitSBClick();
}
