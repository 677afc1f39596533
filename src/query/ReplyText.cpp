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

// Windows-1252 of bytes that may happen to be valid UTF-8 as well: a leading 0xFF, which UTF-8 never
// holds, makes the suite's decoder take its windows-1252 path.
QString windows1252(const QByteArray &bytes)
{
    return TextFile::decode('\xFF' + bytes).mid(1);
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
    const QByteArray bytes = m_pending + clean(chunk);
    m_pending.clear();
    QString text;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', from);
        if (newline < 0) {
            QByteArray part = bytes.mid(from);
            if (!m_lineLegacy) {
                const int tail = incompleteTail(part);
                m_pending = part.right(tail);
                part.chop(tail);
            }
            text += decodeLinePart(part);
            break;
        }
        text += decodeLinePart(bytes.mid(from, newline + 1 - from));
        m_lineLegacy = false;
        from = newline + 1;
    }
    return text;
}

QString ReplyText::decodeLinePart(const QByteArray &bytes)
{
    if (!m_lineLegacy) {
        // Stateless: a decoder thrown away with a character half read would lose its bytes unseen.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
        m_lineLegacy = true;
    }
    return windows1252(bytes);
}

QString ReplyText::finish()
{
    const QByteArray rest = m_pending;
    m_pending.clear();
    m_lineLegacy = false;
    return windows1252(rest); // a character cut off for good is no UTF-8
}
