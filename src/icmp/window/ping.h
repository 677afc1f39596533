#pragma once

#include "IcmpWindow.h"
#include "PingRun.h"

class QLabel;
class QProgressBar;

// The Ping tool: pings one host once a second, lists every reply and keeps the run's statistics
// (average round trip, answered against lost, total).
class TPingfrm : public IcmpWindow {
    Q_OBJECT

public:
    explicit TPingfrm(QWidget *parent = nullptr);

    const PingRun &run() const { return m_run; }

public slots:
    void IcmpClientReply(const TReplyStatus &reply);
    void Options1Click();

protected:
    void startRun(const QString &host, bool fromSite) override;
    void stopRun() override;
    QCoro::Task<> probe() override;
    void paintSummary(QPainter &painter, int rowCount) override;

private:
    void LlegirConfiguracio();
    void showStatistics();

    PingRun m_run;
    QProgressBar *TotalGauge = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
};
