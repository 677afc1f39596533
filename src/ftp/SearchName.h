#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The name a file search looks for: equal to an entry's name without regard to case. Names are
// bytes (a local file system's, a server's), read as UTF-8, or windows-1252 where they are not
// valid UTF-8. The walks test every entry of a large tree with it, so an ASCII text is compared on
// the bytes, without making a string of each name.
class SearchName {
public:
    explicit SearchName(const QString &text);

    bool matches(QByteArrayView name) const;
    bool isEmpty() const { return m_text.isEmpty(); }

private:
    QString m_text;
    QByteArray m_ascii; // the text in small letters, when it is all ASCII
    bool m_isAscii = false;
};
