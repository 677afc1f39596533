/*
 * Sets one default application in the text of a mimeapps.list and keeps the other entries as they
 * are. prepareDefault() has load() find and read the real file and withDefault() edit its bytes,
 * and leaves the result in a Change; write() puts that on disk later, so the caller can save the
 * replaced default in between. check() runs load() alone, as an early test.
 */
#include "MimeApps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include "TextFile.h"

namespace Setup {

namespace {

const QByteArray GROUP = "[Default Applications]";

bool isGroupHeader(const QByteArray &line)
{
    const QByteArray t = line.trimmed();
    return t.startsWith('[') && t.endsWith(']');
}

// The key of a "key=value" line, without the blanks around it; empty for other lines.
QByteArray keyOf(const QByteArray &line)
{
    const QByteArray t = line.trimmed();
    const int equals = t.indexOf('=');
    return t.startsWith('#') || equals <= 0 ? QByteArray() : t.left(equals).trimmed();
}

} // namespace

QByteArray MimeApps::withDefault(const QByteArray &original, const QString &mimeType, const QString &desktopId,
                                 QString *previous)
{
    QList<QByteArray> lines = original.split('\n');
    const bool endedWithNewline = original.isEmpty() || original.endsWith('\n');
    if (endedWithNewline)
        lines.removeLast(); // the empty piece after the final line end
    const QByteArray key = mimeType.toUtf8();
    const QByteArray newLine = key + '=' + desktopId.toUtf8();

    bool inGroup = false, replaced = false;
    int insertAt = -1; // after the last non-blank line of the group
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        if (isGroupHeader(line)) {
            inGroup = line.trimmed() == GROUP;
            if (inGroup && insertAt < 0)
                insertAt = i + 1;
            continue;
        }
        if (!inGroup)
            continue;
        if (keyOf(line) == key) {
            if (replaced) { // a second copy of the key would contradict the first
                // The step back of i makes the loop visit the line that moved into this place.
                lines.removeAt(i--);
                continue;
            }
            if (previous) {
                const QByteArray t = line.trimmed();
                *previous = QString::fromUtf8(t.mid(t.indexOf('=') + 1).trimmed());
            }
            // Splitting at "\n" leaves the "\r" of a CRLF line in the piece. It is looked for
            // before the line is overwritten, since line refers to that same element.
            const bool crlf = line.endsWith('\r');
            lines[i] = newLine + (crlf ? "\r" : "");
            replaced = true;
        } else if (!line.trimmed().isEmpty()) {
            // A blank line does not move the mark. For the lines header, "a=b", blank, next
            // header, it ends at 2, so a new entry goes before the blank that separates the
            // groups.
            insertAt = i + 1;
        }
    }
    if (!replaced) {
        if (previous)
            previous->clear();
        if (insertAt >= 0) {
            lines.insert(insertAt, newLine);
        } else {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines << QByteArray();
            lines << GROUP << newLine;
        }
    }
    QByteArray result = lines.join('\n');
    // A file without a final line end stays that way if its entry was replaced in place, and gets
    // one if an entry was added.
    if (endedWithNewline || !replaced)
        result += '\n';
    return result;
}

QString MimeApps::load(QString *path, QByteArray *original) const
{
    QFileInfo info(m_path);
    *path = m_path;
    // Renaming a temporary over the link itself would turn the link into a plain file, so the
    // target's path is handed out.
    if (info.isSymLink()) {
        *path = info.symLinkTarget();
        info = QFileInfo(*path);
    }
    original->clear();
    // A missing file counts as an empty one. Its folder is made here, so even check() can create
    // folders.
    if (!info.exists())
        return QDir().mkpath(info.absolutePath())
            ? QString()
            : QString("The folder \"%1\" cannot be created.").arg(info.absolutePath());
    QFile file(*path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return QString("The file \"%1\" cannot be read, so it was left as it was: %2")
            .arg(m_path, info.isFile() ? file.errorString() : QString("it is not a plain file"));
    *original = file.readAll();
    return QString();
}

QString MimeApps::check() const
{
    QString path;
    QByteArray original;
    return load(&path, &original);
}

QString MimeApps::prepareDefault(const QString &mimeType, const QString &desktopId, Change *change) const
{
    QByteArray original;
    if (const QString error = load(&change->path, &original); !error.isEmpty())
        return error;
    change->text = withDefault(original, mimeType, desktopId, &change->previous);
    return QString();
}

QString MimeApps::write(const Change &change)
{
    return TextFile::writeBytes(change.path, change.text);
}

} // namespace Setup
