#pragma once

#include <QList>

#include <QCoro/QCoroTask>

#include "BusyState.h"
#include "IcmpRow.h"
#include "IdIcmpClient.h"
#include "PingSettings.h"
#include "RecentHosts.h"
#include "ToolWindow.h"

class ActivityBand;
class SocketWaiter;
class QLabel;
class QMenu;
class QPainter;
class QSpinBox;
class QTableWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;

// What the Ping and Traceroute windows share: the tool bar with its four drop-down menus, the speed
// buttons, the time-to-live and time-out spin edits, the reply list, the status bar, the activity
// band, the probe timer and the ICMP engine.
//
// A probe does not freeze the window: each tick is a coroutine that waits for the answer (with the
// time-out as its limit) while the window and the rest of the suite keep working. A tick that comes
// while a probe is still out does nothing, so probes never pile up; stopping or closing the window
// ends the wait at once and the answer, if one still comes, is dropped.
class IcmpWindow : public ToolWindow {
    Q_OBJECT

public:
    bool isBusy() const { return m_busy.isBusy(); }
    TIdIcmpClient &icmpClient() { return IcmpClient; }
    QList<IcmpRow> rows() const;
    QString statusText() const;

    // The print target; tests paint the report on an image instead of a printer.
    void paintReport(QPainter &painter);

public slots:
    void QuickSBClick();
    void ConnectarAServidorSBClick();
    void FesConnectar(const QString &host);
    void QuitSBClick();
    QCoro::Task<> TimerTimer();
    void CopySBClick();
    void SelectAllSBClick();
    void Clear1Click();
    void GridSBClick();
    void ViewGrid1Click();
    void TTL1Click();
    void SpinEdit1Exit();
    void SpinEdit2Exit();
    void listClick();
    void PrintScreenSBClick();
    void HabilitarBotons();
    void FingerMenuPopup();
    void EditMenuPopup();
    void MiscMenuPopup();

public:
    struct Texts {
        QString caption, helpTopic;
        RecentHosts::Tool tool;
        QString siteManagerItem, quickItem, stopItem;
        QString quickTitle, quickPrompt;
        QStringList columns;
        QList<int> widths;
        QString runningStatus, siteStatus, idleStatus;
        QString printTitle, reportHeading;
    };

protected:
    IcmpWindow(QWidget *parent, const Texts &texts);

    // The start shared by the three ways in; `fromSite` tells the saved-site start.
    virtual void startRun(const QString &host, bool fromSite) = 0;
    virtual void stopRun() = 0;
    virtual QCoro::Task<> probe() = 0; // one timer tick, inside TimerTimer's wait scope
    virtual void paintSummary(QPainter &painter, int rowCount) { Q_UNUSED(painter) Q_UNUSED(rowCount) }

    // Helpers for the starts and the replies.
    // Host, ReceiveTimeout and TimeToLive `ttl`, then busy, list cleared, timer on, host remembered.
    // False (and said why) when no ICMP socket can be had or `ttl` cannot be sent: the run does not start.
    bool beginRun(const QString &host, int ttl, const QString &status, const QString &idleStatus);
    void setBusyRun(bool running);                    // hourglass, timer, enabling
    void setStatus(const QString &text);
    void addRow(const IcmpRow &row);
    void removeFirstRow();
    int rowCount() const;
    void clearRows();
    QCoro::Task<bool> runProbe();                     // one Ping; false when it failed or the window closes
    void showError(const QString &text);              // one box at a time
    void loadListRules(const PingSettings &settings);
    void cancelWaits() override;

    QMenu *MiscMenu = nullptr;
    QVBoxLayout *m_body = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QSpinBox *SpinEdit2 = nullptr;
    QTableWidget *list = nullptr;
    QTimer *Timer = nullptr;
    IcmpListRules m_rules;
    TIdIcmpClient IcmpClient;
    BusyState m_busy;
    Texts m_texts;

private:
    void buildUi();
    QToolButton *speedButton(const char *name, const QString &hint, int icon, void (IcmpWindow::*slot)());
    QAction *item(QMenu *menu, const char *name, const QString &caption, const QKeySequence &key,
                  void (IcmpWindow::*slot)());
    void startFrom(const QString &title, const QString &initial);

    SocketWaiter *m_waiter = nullptr;
    ActivityBand *Progressbar = nullptr;
    QLabel *m_statusPanel = nullptr;
    QMenu *FingerMenu = nullptr;
    QMenu *EditMenu = nullptr;
    QMenu *lhv = nullptr;
    QToolButton *ConnectarAServidorSB = nullptr, *QuickSB = nullptr, *QuitSB = nullptr, *CopySB = nullptr,
                *SelectAllSB = nullptr, *PrintScreenSB = nullptr, *GridSB = nullptr;
    QAction *FingerSiteManager1 = nullptr, *QuickFinger1 = nullptr, *Copy1 = nullptr, *Print1 = nullptr,
            *TTL1 = nullptr, *SetTimeout1 = nullptr, *ViewGrid1 = nullptr;
    bool m_probing = false;
    bool m_errorShown = false;
};
