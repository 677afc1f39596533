#pragma once

#include <limits>
#include <utility>

#include <QByteArray>
#include <QList>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringView>

// One row of a file list: an entry of a local folder (LocalFolder) or of a server folder (made
// from a listing line). Only stored values: the texts the list shows are made from them when a
// row is painted, and the sorts compare them, never the texts.
struct FileEntry {
    enum class Kind : quint8 { Folder, File, Link };

    // Local attribute bits, numbered as formatejaAtributs shows them.
    enum Attribute : quint8 { ReadOnly = 1, Hidden = 2, System = 4, VolumeLabel = 8, Directory = 16, Archive = 32 };

    static constexpr qint64 NO_TIME = std::numeric_limits<qint64>::min();

    QString name;
    qint64 size = -1;          // bytes; -1 for folders and links, and for a size that is no number
    qint64 modified = NO_TIME; // local: the modification time, seconds since the epoch
    QByteArray modifiedText;   // remote: the texts as listed
    QByteArray attributesText;
    Kind kind = Kind::File;
    quint8 attributes = 0; // local: Attribute bits
    bool remote = false;

    // The name as the file system or the server gave it, when the text would not give it back.
    const QByteArray &nameBytes() const { return m_seldom ? m_seldom->nameBytes : NONE; }
    void setNameBytes(QByteArray bytes)
    {
        if (m_seldom || !bytes.isEmpty())
            seldom().nameBytes = std::move(bytes);
    }
    // Remote: the size as listed, when its digits are not what the size gives.
    const QByteArray &sizeText() const { return m_seldom ? m_seldom->sizeText : NONE; }
    void setSizeText(QByteArray text)
    {
        if (m_seldom || !text.isEmpty())
            seldom().sizeText = std::move(text);
    }

    bool isFolder() const { return kind == Kind::Folder; }
    bool isHidden() const { return attributes & Hidden; }

    // A remote link whose name holds a '.' is taken for a link to a file: it opens as a file and
    // shows the file image.
    bool isLinkToFile() const { return kind == Kind::Link && name.contains('.'); }

    // The row's image, which is also its kind for the sorts and the file operations:
    // 0 local folder, 1 local file, 2 local hidden file, 4 remote folder, 5 remote file, 7 remote link.
    int image() const;

    // The "Type" column: "Folder", "Link", or the extension from the name's last '.', dot
    // included (empty when there is none).
    QStringView type() const;

    // The bytes to hand back to the file system or the server for this entry.
    QByteArray bytes() const;

private:
    // Texts that most rows have no need of, held apart: such a row carries one null pointer.
    struct Seldom : QSharedData {
        QByteArray nameBytes;
        QByteArray sizeText;
    };
    Seldom &seldom()
    {
        if (!m_seldom)
            m_seldom = new Seldom;
        return *m_seldom;
    }

    static inline const QByteArray NONE;
    QSharedDataPointer<Seldom> m_seldom;
};
Q_DECLARE_TYPEINFO(FileEntry, Q_RELOCATABLE_TYPE);

// The rows of a list. A QList grows in place (the C library's realloc, which moves big blocks
// with their pages): a big listing joined part by part never copies what is already in.
using FileEntries = QList<FileEntry>;
