#pragma once

#include <chrono>
#include <thread>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>

#include "Packet.h"

// Test data that shows a misplaced or doubled block: no two nearby blocks are alike.
inline QByteArray pattern(int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char(i * 31 + i / 509);
    return data;
}

inline QByteArray dataPacket(std::uint16_t block, const QByteArray &payload)
{
    return Tftp::Packet::data(block, payload.constData(), payload.size());
}

// Processes events until `done` or the time is up.
template <class Done>
bool waitFor(Done done, int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}
