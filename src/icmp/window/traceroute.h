#pragma once

#include "IcmpWindow.h"
#include "TraceRun.h"

// The Traceroute tool: once a second one echo request with a time-to-live one higher than the last,
// each answer a hop, until the target answers, a hop stays silent or refuses, or the maximum hop
// count (the TTL field) is reached.
class TTraceroutefrm : public IcmpWindow {
    Q_OBJECT

public:
    explicit TTraceroutefrm(QWidget *parent = nullptr);

    const TraceRun &trace() const { return m_trace; }

public slots:
    void IcmpClientReply(const TReplyStatus &reply);

protected:
    void startRun(const QString &host, bool fromSite) override;
    void stopRun() override;
    QCoro::Task<> probe() override;

private:
    TraceRun m_trace;
};
