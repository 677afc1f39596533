#pragma once

#include <QByteArray>
#include <QString>

namespace Setup {

// The user's mimeapps.list: sets the default application of one MIME type in [Default Applications]
// and keeps every other line byte for byte. The file is rewritten through a temporary and a rename;
// a symbolic link is followed so the file it points at is the one rewritten.
class MimeApps {
public:
    explicit MimeApps(QString path) : m_path(std::move(path)) {}

    // Whether the file can be edited (read, or created): an error message, empty when it can.
    QString check() const;

    // A new default worked out but not yet written, so what it replaces can be recorded first.
    struct Change {
        QString path;     // the file rewritten (a link's target)
        QByteArray text;  // its new bytes
        QString previous; // the default it replaces, empty if none
    };
    // An error message, empty when change was filled in.
    QString prepareDefault(const QString &mimeType, const QString &desktopId, Change *change) const;
    static QString write(const Change &change); // an error message, empty on success

    // The edit itself, on the file's bytes.
    static QByteArray withDefault(const QByteArray &original, const QString &mimeType, const QString &desktopId,
                                  QString *previous = nullptr);

private:
    QString load(QString *path, QByteArray *original) const; // the file to rewrite and its bytes

    QString m_path;
};

} // namespace Setup
