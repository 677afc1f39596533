/*
 * Turns clipboard entries into the lines of a file and back. write() stores what encode() makes,
 * and read() passes the whole file to decode(). Both keep to three lines per entry: encode()
 * leaves out an entry that would upset the count, while decode() keeps a bad one with an empty
 * path.
 */
#include "FtpClipboard.h"

#include <QFile>
#include <QSaveFile>

#include "ProgramFolder.h"
#include "SocketAddress.h"
#include "TcpSocket.h"

namespace {

QList<QByteArray> lines(const QByteArray &bytes)
{
    // A final LF leaves an empty last piece: "COPY\r\n" splits into "COPY\r" and "", and the
    // second is dropped. Empty input gives no lines.
    QList<QByteArray> result = bytes.split('\n');
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    for (QByteArray &line : result) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return result;
}

} // namespace

QByteArray FtpClipboard::encode() const
{
    QByteArray bytes = cut ? "CUT\r\n" : "COPY\r\n";
    for (const FtpPlace &entry : entries) {
        if (!acceptable(entry))
            continue;
        bytes += QByteArray::number(entry.isRemote() ? entry.socket : -1) + "\r\n";
        bytes += (entry.isRemote() ? entry.address.toUtf8() : QByteArray()) + "\r\n";
        bytes += entry.path.toUtf8() + "\r\n";
    }
    return bytes;
}

FtpClipboard FtpClipboard::decode(const QByteArray &bytes)
{
    FtpClipboard clipboard;
    const QList<QByteArray> all = lines(bytes);
    if (all.isEmpty())
        return clipboard;
    clipboard.cut = all.first() == "CUT";
    // With six lines, the entry at 1 is read; at 4 the test 6 < 6 fails, so the two leftover lines
    // are ignored.
    for (qsizetype at = 1; at + 2 < all.size(); at += 3) {
        bool ok = false;
        const int socket = all[at].trimmed().toInt(&ok);
        FtpPlace entry {ok && socket >= 0 ? socket : -1, QString::fromUtf8(all[at + 1]), QString::fromUtf8(all[at + 2])};
        if (!ok || entry.path.isEmpty())
            entry.path.clear(); // kept as a failed entry, so the others keep their places
        if (!entry.isRemote())
            entry.address.clear();
        clipboard.entries << entry;
    }
    return clipboard;
}

bool FtpClipboard::acceptable(const FtpPlace &entry)
{
    const auto bad = [](const QString &text) { return text.contains('\r') || text.contains('\n') || text.contains(QChar(0)); };
    return !entry.path.isEmpty() && !bad(entry.path) && !bad(entry.address);
}

QString FtpClipboard::defaultPath()
{
    return ProgramFolder::filePath("copy.dat");
}

bool FtpClipboard::write(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(encode());
    // An earlier failed write also makes commit() return false, and the previous file then stays
    // as it was.
    return file.commit();
}

std::optional<FtpClipboard> FtpClipboard::read(const QString &path, int *lineCount)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // Counts the mode line and any leftover lines too, so it can exceed what the entries account
    // for.
    if (lineCount)
        *lineCount = int(lines(bytes).size());
    return decode(bytes);
}

bool FtpClipboard::stillConnected(const FtpPlace &entry)
{
    if (!entry.isRemote())
        return true;
    const std::optional<SocketAddress> peer = TcpSocket::recordedPeer(entry.socket);
    // An open socket with no recorded peer counts as not connected.
    return TcpSocket::isOpen(entry.socket) && peer && peer->toString() == entry.address;
}
