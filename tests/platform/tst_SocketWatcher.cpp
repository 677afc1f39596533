/*
 * Drives a SocketWatcher over a connected socket pair and checks the two ways a watch ends: the
 * peer closes, or the watched handle itself is closed. In the first test timers play the server's
 * side, so both ends run in one event loop.
 */
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include "SocketPair.h"
#include "SocketWatcher.h"

// A session that reads as data comes: one notification per arrival, then one close, then silence.
TEST(SocketWatcher, ReadsAsDataComesThenOneClose)
{
    SocketPair pair = SocketPair::make();
    SocketWatcher watcher(pair.client);
    QByteArray data;
    QList<SocketEvent> events;
    QEventLoop loop;
    QObject::connect(&watcher, &SocketWatcher::notified, [&](SocketEvent event, int) {
        events << event;
        char buffer[64];
        // Reading also on Close collects bytes that arrive together with the end of the stream.
        const qint64 count = TcpSocket::receive(pair.client, buffer, sizeof buffer);
        if (count > 0)
            data.append(buffer, int(count));
        if (event == SocketEvent::Close)
            QTimer::singleShot(50, &loop, &QEventLoop::quit); // no further notification may come
    });
    TcpSocket::send(pair.server, "login: ", 7);
    QTimer::singleShot(50, [&] {
        TcpSocket::send(pair.server, "ok", 2);
        QTimer::singleShot(50, [&] { TcpSocket::close(pair.server); });
    });
    // Should no Close come, this ends the loop, so the test fails instead of hanging.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(data, "login: ok");
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.last(), SocketEvent::Close);
    EXPECT_EQ(events.count(SocketEvent::Close), 1);
    EXPECT_FALSE(watcher.isWatching());
    TcpSocket::close(pair.client);
}

TEST(SocketWatcher, StopsWhenItsSocketIsClosed)
{
    SocketPair pair = SocketPair::make();
    SocketWatcher watcher(pair.client);
    TcpSocket::close(pair.client);
    // No event loop runs here, so the watcher must have stopped by the time close returns.
    EXPECT_FALSE(watcher.isWatching());
    TcpSocket::close(pair.server);
}
