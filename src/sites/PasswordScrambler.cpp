/*
 * Turns password bytes into a scrambled form and back by reordering each 4-byte block and shifting
 * each byte. encriptar pads, permutes, then shifts; desencriptar shifts back before it permutes,
 * and drops the padding by means of the length its caller kept.
 */
#include "PasswordScrambler.h"

namespace {

constexpr int BLOCK = 4;
constexpr int ROWS = 8;
constexpr unsigned char SHIFT = 3;
constexpr char FILL = ' ';

// Output byte j of a block is input byte ENCODE[row][j] (positions 1 to 4).
constexpr int ENCODE[ROWS][BLOCK] = {
    {3, 1, 4, 2}, {2, 4, 1, 3}, {4, 3, 2, 1}, {2, 1, 4, 3},
    {3, 4, 1, 2}, {4, 1, 3, 2}, {1, 4, 2, 3}, {3, 2, 4, 1},
};

// Each row the inverse permutation of the same row of ENCODE.
constexpr int DECODE[ROWS][BLOCK] = {
    {2, 4, 1, 3}, {3, 1, 4, 2}, {4, 3, 2, 1}, {2, 1, 4, 3},
    {3, 4, 1, 2}, {2, 4, 3, 1}, {1, 3, 4, 2}, {4, 2, 1, 3},
};

// Expects text padded to whole blocks, because each block reads all four positions. With row 0 of
// ENCODE "abcd" becomes "cadb", and row 0 of DECODE turns that back.
QByteArray permuted(const QByteArray &text, const int (&table)[ROWS][BLOCK])
{
    QByteArray out(text.size(), FILL);
    for (int start = 0; start < text.size(); start += BLOCK) {
        const int row = (start / BLOCK) % ROWS;
        for (int j = 0; j < BLOCK; ++j)
            out[start + j] = text[start + table[row][j] - 1];
    }
    return out;
}

QByteArray padded(QByteArray text, char fill)
{
    while (text.size() % BLOCK != 0)
        text.append(fill);
    return text;
}

} // namespace

QByteArray PasswordScrambler::encriptar(const QByteArray &plain)
{
    QByteArray out = permuted(padded(plain, FILL), ENCODE);
    for (char &c : out)
        c = char(static_cast<unsigned char>(c) + SHIFT);
    return out;
}

QByteArray PasswordScrambler::desencriptar(const QByteArray &scrambled, int length)
{
    if (length <= 0)
        return QByteArray();
    // The fill is added before the shift is undone, so it must be a shifted space: ' ' + 3 is '#',
    // which the loop below makes a space again.
    QByteArray shifted = padded(scrambled, char(FILL + SHIFT));
    for (char &c : shifted)
        c = char(static_cast<unsigned char>(c) - SHIFT);
    return permuted(shifted, DECODE).left(length);
}

bool PasswordScrambler::fitsOnOneLine(const QByteArray &plain)
{
    const QByteArray scrambled = encriptar(plain);
    return !scrambled.contains('\r') && !scrambled.contains('\n');
}
