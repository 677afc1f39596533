#pragma once

#include <QString>

namespace Setup {

// Copies one file so that the destination is either the old file or the whole new one: the bytes go
// to a temporary file beside the destination, which is renamed over it only once complete.
// The copy keeps the source's permission bits; makeWritable adds the owner's write bit.
namespace FileCopier {

QString copy(const QString &source, const QString &destination, bool makeWritable); // error, empty on success

} // namespace FileCopier

} // namespace Setup
