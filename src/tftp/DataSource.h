#pragma once

#include <QString>

namespace Tftp {

// Where a sending core takes the bytes of its DATA blocks from.
class DataSource {
public:
    virtual ~DataSource() = default;
    // Fills `into` with up to `size` bytes, fewer only at the end of the data; -1 on a failure.
    virtual qint64 read(char *into, qint64 size) = 0;
    virtual QString errorString() const = 0;
};

} // namespace Tftp
