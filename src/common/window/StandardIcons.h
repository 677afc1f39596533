#pragma once

#include <QIcon>
#include <QStyle>

// The style's standard icons, each made once in the program: a style reads and decodes every size
// of an icon's pictures each time it is asked for one, and a window asks for some several times.
namespace StandardIcons {

QIcon icon(const QStyle *style, QStyle::StandardPixmap which);

} // namespace StandardIcons
