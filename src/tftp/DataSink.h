#pragma once

#include <cstdint>

#include <QString>

namespace Tftp {

// Where a receiving core puts the payload of each DATA block it accepts.
class DataSink {
public:
    virtual ~DataSink() = default;
    // False on a failure; errorCode() and errorString() then say what to tell the peer.
    virtual bool write(const char *data, qint64 size) = 0;
    // After the last block, before it is acknowledged: a sink that cannot keep the data says so
    // here, and the peer gets an ERROR instead of the final ACK.
    virtual bool finish() { return true; }
    virtual std::uint16_t errorCode() const { return 0; }
    virtual QString errorString() const = 0;
};

} // namespace Tftp
