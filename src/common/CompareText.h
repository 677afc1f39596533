#pragma once

#include <QStringView>

// CompareText: ASCII letters compared without regard to case, every other character by its value.
// Negative, 0 or positive like strcmp. Folder trees and file lists sort by it.
int CompareText(QStringView a, QStringView b);

// The character as CompareText sees it: ASCII capitals as small letters.
inline char16_t CompareTextFold(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}
