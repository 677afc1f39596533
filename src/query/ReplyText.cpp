#include "ReplyText.h"

#include <QStringDecoder>

#include "TextFile.h"

namespace {

// How many bytes at the end of `bytes` begin a UTF-8 character that is not complete yet.
int incompleteTail(const QByteArray &bytes)
{
    const int size = bytes.size();
    for (int back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: look further back
        const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

} // namespace

QByteArray ReplyText::clean(const QByteArray &chunk)
{
    QByteArray out = chunk;
    out.replace('\0', QByteArray());
    out.replace('\r', QByteArray());
    return out;
}

QString ReplyText::take(const QByteArray &chunk)
{
    QByteArray bytes = m_pending + clean(chunk);
    m_pending.clear();
    if (m_legacy)
        return TextFile::decode(bytes);
    const int tail = incompleteTail(bytes);
    m_pending = bytes.right(tail);
    bytes.chop(tail);
    QStringDecoder check(QStringDecoder::Utf8);
    const QString text = check.decode(bytes);
    if (!check.hasError())
        return text;
    // Not UTF-8: this chunk and the rest of the reply are windows-1252.
    m_legacy = true;
    bytes += m_pending;
    m_pending.clear();
    return TextFile::decode(bytes);
}

QString ReplyText::finish()
{
    const QByteArray rest = m_pending;
    m_pending.clear();
    return rest.isEmpty() ? QString() : TextFile::decode(rest);
}
