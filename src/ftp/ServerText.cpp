/*
 * Turns server bytes into text and back, losing no byte on the round trip. decode() asks
 * sequenceLength() at each position and escapes a single byte when the answer is 0. encode()
 * reverses both cases, and no state is kept between calls.
 */
#include "ServerText.h"

namespace ServerText {

namespace {

constexpr char16_t ESCAPE_BASE = 0xDC00; // bytes 0x80-0xFF become U+DC80-U+DCFF

// The length of the well-formed UTF-8 sequence at `at` (RFC 3629: no overlong forms, no surrogates,
// nothing above U+10FFFF), or 0.
int sequenceLength(const QByteArray &bytes, int at, char32_t *codePoint)
{
    const auto byte = [&](int i) { return uchar(bytes[at + i]); };
    const uchar lead = byte(0);
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    }
    // C0 and C1 could only start overlong pairs, F5 and up only values above U+10FFFF; they fall
    // to the 0 branch with stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    // Comes before the loop, since byte(i) needs an index inside the array.
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    // Only the decoded value shows these: E0 80 AF passes the bit tests but gives 0x2F, below
    // 0x800.
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    if (overlong || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return 0;
    *codePoint = value;
    return length;
}

} // namespace

QString decode(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (int at = 0; at < bytes.size();) {
        char32_t codePoint = 0;
        const int length = sequenceLength(bytes, at, &codePoint);
        if (length == 0) {
            text.append(QChar(char16_t(ESCAPE_BASE + uchar(bytes[at]))));
            // One byte only, so the rest is tested afresh: E2 82 41 becomes U+DCE2, U+DC82 and
            // "A".
            ++at;
            continue;
        }
        // By hand: QString::fromUcs4 drops U+FEFF as a byte order mark, wherever it stands.
        if (QChar::requiresSurrogates(codePoint)) {
            text.append(QChar(QChar::highSurrogate(codePoint)));
            text.append(QChar(QChar::lowSurrogate(codePoint)));
        } else {
            text.append(QChar(char16_t(codePoint)));
        }
        at += length;
    }
    return text;
}

QByteArray encode(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // Pairs go first because their low half can fall in the escape range: U+1F480 is D83D
        // DC80, and its second unit would otherwise leave as the bare byte 80.
        const bool pairedHigh = QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (pairedHigh) {
            bytes += text.mid(i, 2).toUtf8();
            ++i;
        } else if (unit >= ESCAPE_BASE + 0x80 && unit <= ESCAPE_BASE + 0xFF) {
            bytes.append(char(unit - ESCAPE_BASE)); // a byte kept as it came
        } else {
            bytes += QString(QChar(unit)).toUtf8();
        }
    }
    return bytes;
}

} // namespace ServerText
