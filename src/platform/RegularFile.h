#pragma once

#include <QByteArray>
#include <QString>

#include "Result.h"

// Reads files the suite did not necessarily write itself (its settings and site files, the alert's
// WAV file). Only a regular file is read, and opening never blocks: a FIFO, a device or a socket put
// in such a file's place is refused with a message instead of hanging the window that asked.
namespace RegularFile {

// The file's bytes, at most maxBytes of them when maxBytes >= 0.
Result<QByteArray> read(const QString &path, qint64 maxBytes = -1);

} // namespace RegularFile
