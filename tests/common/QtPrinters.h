#pragma once

#include <ostream>

#include <QString>
#include <QStringList>

// Readable QString and QStringList values in GoogleTest failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{' << list.join("\", \"").prepend('"').append('"').toStdString() << '}';
}
