#pragma once

#include <QByteArray>

// The scrambling of passwords in the FTP and Telnet site files: a fixed, keyless block-wise byte
// permutation and a shift of 3. It keeps a password from being read at a glance and nothing more;
// the files it goes into are created with mode 0600 for that reason. Works on bytes; the site file
// decides how text becomes bytes.
class PasswordScrambler {
public:
    // The plain bytes filled with spaces to a multiple of 4, permuted per 4-byte block (the rows of
    // the table repeat every 8 blocks), then each byte raised by 3 modulo 256.
    static QByteArray encriptar(const QByteArray &plain);

    // The inverse, cut to the first `length` bytes (0 or less: empty). A scrambled text whose length
    // is not a multiple of 4 is read as if filled with scrambled spaces; a length beyond the text
    // gives the whole text.
    static QByteArray desencriptar(const QByteArray &scrambled, int length);

    // False when the scrambled form would hold a CR or LF, which a line-oriented file cannot keep
    // (plain bytes 0x0A and 0x07).
    static bool fitsOnOneLine(const QByteArray &plain);
};
