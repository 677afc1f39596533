#pragma once

#include <QString>

// The activity indicator's motion, apart from any widget: a selection band on a scale of 0 to 50 that,
// while the window is busy, grows by 2 per tick to 25 wide, slides right until both ends pass 50,
// then back left until both ends reach 0. Idle puts it back to 0..0. Each tick says how long to wait
// for the next one and which hint to show. The ends may lie outside the scale; a view clips them.
class ActivityAnimator {
public:
    static constexpr int SCALE_MAX = 50;
    static constexpr int BAND_WIDTH = 25;
    static constexpr int STEP = 2;
    static constexpr int BUSY_INTERVAL_MS = 50;
    static constexpr int IDLE_INTERVAL_MS = 200;

    enum class Direction { Forward, Backward };

    // ProgressTimerTimer: one tick; returns the interval of the next one.
    int tick(bool busy);

    int selStart() const { return m_selStart; }
    int selEnd() const { return m_selEnd; }
    Direction direction() const { return m_direction; }
    const QString &hint() const { return m_hint; }

    static QString busyHint();      // "I am thinking..."
    static QString idleHint();      // "I am not thinking..."
    static QString initialHint();   // "I am thinking ..." until the first tick

private:
    int m_selStart = 0;
    int m_selEnd = 0;
    Direction m_direction = Direction::Forward;
    QString m_hint = initialHint();
};
