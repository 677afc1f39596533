#pragma once

#include <ostream>

#include <QByteArray>
#include <QFile>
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

// Writes a fixture file; false when it could not be written.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
