#pragma once

#include <QObject>

#include "SocketEvent.h"

class QSocketNotifier;

// Lasting notifications of one socket, for a window that handles data as it comes instead of waiting
// for it (the Telnet session reads in its event handler): notified() fires for every Read while data
// waits and once for Close, like WSAAsyncSelect(FD_READ | FD_CLOSE). The handler is expected to read;
// the watcher stops by itself after Close and when its socket is closed. User-interface thread.
class SocketWatcher : public QObject {
    Q_OBJECT

public:
    explicit SocketWatcher(int handle, QObject *parent = nullptr);
    ~SocketWatcher() override;

    int handle() const { return m_handle; }
    bool isWatching() const { return m_notifier != nullptr; }
    void stop();

signals:
    void notified(SocketEvent event, int error);

private:
    void activated();

    int m_handle = -1;
    QSocketNotifier *m_notifier = nullptr;
};
