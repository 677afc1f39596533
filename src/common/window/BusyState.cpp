#include "BusyState.h"

#include <QGuiApplication>
#include <QWidget>

BusyState::BusyState(QObject *parent) : QObject(parent) {}

BusyState::~BusyState()
{
    if (m_overrideSet)
        QGuiApplication::restoreOverrideCursor();
}

void BusyState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    showCursor(busy);
    emit busyChanged(busy);
}

void BusyState::addCursorWidget(QWidget *widget)
{
    m_widgets.append(widget);
    if (m_busy)
        widget->setCursor(Qt::WaitCursor);
}

void BusyState::setScreenCursor(bool on)
{
    m_screenCursor = on;
    showCursor(m_busy);
}

void BusyState::showCursor(bool busy)
{
    for (const QPointer<QWidget> &widget : std::as_const(m_widgets)) {
        if (!widget)
            continue;
        if (busy)
            widget->setCursor(Qt::WaitCursor);
        else
            widget->unsetCursor();
    }
    // The override cursor is a stack: push once, pop once.
    const bool wantOverride = busy && m_screenCursor;
    if (wantOverride && !m_overrideSet)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!wantOverride && m_overrideSet)
        QGuiApplication::restoreOverrideCursor();
    m_overrideSet = wantOverride;
}

BusyState::Scope::Scope(BusyState *state) : m_state(state), m_previous(state->isBusy())
{
    state->setBusy(true);
}

BusyState::Scope::~Scope()
{
    if (m_state)
        m_state->setBusy(m_previous);
}
