/*
 * Compares folded UTF-16 units over the shared length, then the sizes, so "AB" comes before "abc"
 * and "ABC" equals "abc".
 */
#include "CompareText.h"

int CompareText(QStringView a, QStringView b)
{
    const qsizetype common = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = CompareTextFold(a[i].unicode());
        const char16_t y = CompareTextFold(b[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
