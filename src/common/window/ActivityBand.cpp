#include "ActivityBand.h"

#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QTimer>

#include "BusyState.h"

ActivityBand::ActivityBand(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setObjectName("ProgressBar");
    m_timer->setObjectName("ProgressTimer");
    setToolTip(m_animator.hint());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_timer, &QTimer::timeout, this, &ActivityBand::ProgressTimerTimer);
    m_timer->start(ActivityAnimator::IDLE_INTERVAL_MS);
}

void ActivityBand::setBusyQuery(std::function<bool()> query)
{
    m_busyQuery = std::move(query);
}

void ActivityBand::setBusyState(const BusyState *state)
{
    const QPointer<const BusyState> guard(state);
    m_busyQuery = [guard] { return guard && guard->isBusy(); };
}

void ActivityBand::ProgressTimerTimer()
{
    if (m_onlyWhenVisible && !isVisible())
        return;
    const bool busy = m_busyQuery && m_busyQuery();
    const int before[] = {m_animator.selStart(), m_animator.selEnd()};
    m_timer->setInterval(m_animator.tick(busy));
    setToolTip(m_animator.hint());
    if (before[0] != m_animator.selStart() || before[1] != m_animator.selEnd())
        update();
    emit ticked(busy);
}

QSize ActivityBand::sizeHint() const
{
    return QSize(150, 22);
}

void ActivityBand::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int margin = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) + 4;
    const int grooveHeight = qMin(10, height() - 4);
    const QRect groove(margin, (height() - grooveHeight) / 2, width() - 2 * margin, grooveHeight);

    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRect(groove.adjusted(0, 0, -1, -1));

    // Only the part of the band inside the scale shows.
    const int from = qBound(0, m_animator.selStart(), ActivityAnimator::SCALE_MAX);
    const int to = qBound(0, m_animator.selEnd(), ActivityAnimator::SCALE_MAX);
    if (to <= from)
        return;
    const QRect inner = groove.adjusted(1, 1, -1, -1);
    const auto x = [&inner](int value) { return inner.left() + inner.width() * value / ActivityAnimator::SCALE_MAX; };
    painter.fillRect(QRect(QPoint(x(from), inner.top()), QPoint(x(to) - 1, inner.bottom())),
                     palette().color(QPalette::Highlight));
}
