/*
 * Puts the text of status tip events into a label and stops them there; once the label is gone,
 * they pass on.
 */
#include "StatusHintFilter.h"

#include <QLabel>
#include <QStatusTipEvent>

StatusHintFilter::StatusHintFilter(QLabel *panel, QObject *parent) : QObject(parent), m_panel(panel) {}

bool StatusHintFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::StatusTip && m_panel) {
        m_panel->setText(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QObject::eventFilter(watched, event);
}
