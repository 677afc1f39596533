#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Whether a window is working on a command. It is one explicit flag; the wait cursor on the window's
// controls (the FTP window: Tree and List) or on the whole screen (the multi-host upload) only shows
// it, and nothing reads the cursor back. Enabling routines change nothing while it is set, and the
// activity band moves. A command marks itself busy with a Scope, so every way out ends it.
class BusyState : public QObject {
    Q_OBJECT

public:
    explicit BusyState(QObject *parent = nullptr);
    ~BusyState() override;

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

    void addCursorWidget(QWidget *widget); // shows the wait cursor while busy
    void setScreenCursor(bool on);         // the wait cursor over the whole application instead

    // Busy for its life; then back to what it was before, so a command inside another keeps it busy.
    class Scope {
    public:
        explicit Scope(BusyState *state);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        QPointer<BusyState> m_state;
        bool m_previous;
    };

signals:
    void busyChanged(bool busy);

private:
    void showCursor(bool busy);

    bool m_busy = false;
    bool m_screenCursor = false;
    bool m_overrideSet = false;
    QList<QPointer<QWidget>> m_widgets;
};
