#pragma once

#include <QByteArray>

#include "DataSource.h"
#include "IdTrivialFTPBase.h"

class QIODevice;

namespace Tftp {

// A DataSource over a QIODevice, from its current position to its end; in netascii mode the
// bytes are converted on the way.
class DeviceSource : public DataSource {
public:
    DeviceSource(QIODevice &device, TIdTFTPMode mode);

    qint64 read(char *into, qint64 size) override;
    QString errorString() const override { return m_error; }

private:
    qint64 readRaw(char *into, qint64 size);

    QIODevice &m_device;
    TIdTFTPMode m_mode;
    QByteArray m_raw;     // netascii: local bytes just read
    QByteArray m_encoded; // netascii: converted bytes not yet handed out
    bool m_atEnd = false;
    QString m_error;
};

} // namespace Tftp
