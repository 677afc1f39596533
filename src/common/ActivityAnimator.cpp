/*
 * Moves the two ends of a band one step per busy tick and turns round once both have reached or
 * passed a limit. The ends and the direction carry over from tick to tick.
 */
#include "ActivityAnimator.h"

int ActivityAnimator::tick(bool busy)
{
    if (!busy) {
        // The direction is kept: a backward one turns on the first busy tick, both ends being at 0.
        m_selEnd = 0;
        m_selStart = 0;
        m_hint = idleHint();
        return IDLE_INTERVAL_MS;
    }
    m_hint = busyHint();
    if (m_direction == Direction::Forward) {
        m_selEnd += STEP;
        // The end runs ahead until the band is full: at 26 the start becomes 1. The turn comes at
        // 51 to 76.
        if (m_selEnd - m_selStart >= BAND_WIDTH)
            m_selStart = m_selEnd - BAND_WIDTH;
        if (m_selEnd >= SCALE_MAX && m_selStart >= SCALE_MAX)
            m_direction = Direction::Backward;
    } else {
        m_selStart -= STEP;
        if (m_selEnd - m_selStart >= BAND_WIDTH)
            m_selEnd = m_selStart + BAND_WIDTH;
        if (m_selEnd <= 0 && m_selStart <= 0)
            m_direction = Direction::Forward;
    }
    return BUSY_INTERVAL_MS;
}

QString ActivityAnimator::busyHint()
{
    return "I am thinking...";
}

QString ActivityAnimator::idleHint()
{
    return "I am not thinking...";
}

QString ActivityAnimator::initialHint()
{
    return "I am thinking ...";
}
