#pragma once

#include <QByteArray>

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
