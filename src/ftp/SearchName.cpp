/*
 * Compares names without regard to case, on folded bytes when both sides are ASCII and otherwise
 * on decoded text.
 */
#include "SearchName.h"

#include "TextFile.h"

namespace {

char folded(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

bool isAscii(QByteArrayView bytes)
{
    for (char c : bytes) {
        // The cast matters where char is signed: byte 0xC3 would be negative there and pass as
        // ASCII.
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

SearchName::SearchName(const QString &text) : m_text(text)
{
    const QByteArray bytes = text.toUtf8();
    m_isAscii = isAscii(bytes);
    if (m_isAscii) {
        m_ascii = bytes;
        for (char &c : m_ascii)
            c = folded(c);
    }
}

bool SearchName::matches(QByteArrayView name) const
{
    if (m_isAscii && isAscii(name)) {
        // Equal sizes also keep the index into m_ascii within range below.
        if (name.size() != m_ascii.size())
            return false;
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (folded(name[i]) != m_ascii[i])
                return false;
        }
        return true;
    }
    return TextFile::decode(name.toByteArray()).compare(m_text, Qt::CaseInsensitive) == 0;
}
