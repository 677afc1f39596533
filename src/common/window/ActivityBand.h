#pragma once

#include <functional>

#include <QWidget>

#include "ActivityAnimator.h"

class BusyState;
class QTimer;

// The activity indicator (ProgressBar): a track bar's groove on a scale of 0 to 50 with the
// animator's selection band painted in it, no slider and no tick marks; its hint is the animator's.
// Its own timer (ProgressTimer) runs for the window's whole life and asks the busy query each tick.
class ActivityBand : public QWidget {
    Q_OBJECT

public:
    explicit ActivityBand(QWidget *parent = nullptr);

    void setBusyQuery(std::function<bool()> query); // default: never busy
    void setBusyState(const BusyState *state);      // the usual query: that window's busy flag

    // The multi-host upload's variant does nothing while its dialog is hidden.
    void setTickOnlyWhenVisible(bool on) { m_onlyWhenVisible = on; }

    const ActivityAnimator &animator() const { return m_animator; }
    QTimer *timer() const { return m_timer; }

    QSize sizeHint() const override;

public slots:
    void ProgressTimerTimer();

signals:
    void ticked(bool busy); // after each tick that ran, e.g. to show a "Working..." label

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ActivityAnimator m_animator;
    QTimer *m_timer = nullptr;
    std::function<bool()> m_busyQuery;
    bool m_onlyWhenVisible = false;
};
