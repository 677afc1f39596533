#include "StandardIcons.h"

#include <QHash>

QIcon StandardIcons::icon(const QStyle *style, QStyle::StandardPixmap which)
{
    // By the style's name: a style made later at the same address is another style.
    static QHash<QPair<QString, int>, QIcon> made;
    const QPair<QString, int> key(style->name(), int(which));
    const auto found = made.constFind(key);
    if (found != made.constEnd())
        return *found;
    return *made.insert(key, style->standardIcon(which));
}
