#pragma once

#include <QStringList>

#include "Result.h"

// The checks of the multi-host upload's file list before any worker starts: every file goes to each
// host's folder under its bare name, so two different files of one name would overwrite each other
// there; and the total the percentages count against is the sum of the sizes.
namespace UploadFiles {

// The size of all files together, 64-bit; the message names the first file that cannot be opened.
Result<qint64> totalBytes(const QStringList &files);
// The message naming the first two different paths that share a file name, or empty. The same path
// listed twice is no clash (it is simply sent twice).
QString nameClash(const QStringList &files);

} // namespace UploadFiles
