#pragma once

#include <QByteArray>
#include <QString>

// Server paths and names are bytes, in whatever encoding the server's files have; the window holds
// them as text. Valid UTF-8 reads as UTF-8; every other byte is kept as the private character
// U+DC00 + byte (a lone low surrogate, which no UTF-8 text contains), so a name that came from the
// server goes back to it byte for byte in CWD, DELE, RMD, RNFR and RETR.
namespace ServerText {

QString decode(const QByteArray &bytes);
QByteArray encode(const QString &text);

} // namespace ServerText
