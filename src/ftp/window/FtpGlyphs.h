#pragma once

#include <QIcon>

#include "FtpCommand.h"

class QStyle;

// The pictures of the FTP window's speed buttons: the style's standard icon where one fits the
// command, else a few bold letters.
namespace FtpGlyphs {

QIcon icon(FtpCommand command, const QStyle *style);

} // namespace FtpGlyphs
