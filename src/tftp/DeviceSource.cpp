/*
 * Fills each request completely unless the data ends, since a short block is what tells a TFTP
 * peer that the transfer is over.
 */
#include "DeviceSource.h"

#include <cstring>

#include <QIODevice>

#include "NetAsciiEncoder.h"

namespace Tftp {

DeviceSource::DeviceSource(QIODevice &device, TIdTFTPMode mode)
    : m_device(device)
    , m_mode(mode)
{
}

qint64 DeviceSource::readRaw(char *into, qint64 size)
{
    qint64 total = 0;
    while (total < size && !m_atEnd) {
        const qint64 got = m_device.read(into + total, size - total);
        if (got < 0) {
            m_error = m_device.errorString();
            return -1;
        }
        // Remembered, so the device is not read again after its end.
        if (got == 0)
            m_atEnd = true;
        total += got;
    }
    return total;
}

qint64 DeviceSource::read(char *into, qint64 size)
{
    if (m_mode == TIdTFTPMode::tfOctet)
        return readRaw(into, size);
    // Encoding can lengthen the data: if 512 raw bytes become 520, 512 go out and the other 8 open
    // the next block.
    while (m_encoded.size() < size && !m_atEnd) {
        m_raw.resize(int(size));
        const qint64 got = readRaw(m_raw.data(), size);
        if (got < 0)
            return -1;
        NetAsciiEncoder::encode(m_raw.constData(), got, m_encoded);
    }
    const qint64 taken = qMin<qint64>(size, m_encoded.size());
    std::memcpy(into, m_encoded.constData(), size_t(taken));
    m_encoded.remove(0, int(taken));
    return taken;
}

} // namespace Tftp
