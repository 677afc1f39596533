#include "TextFile.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QStringDecoder>

#include "RegularFile.h"
#include "SystemError.h"

namespace TextFile {

namespace {

// windows-1252 differs from Latin-1 only in 0x80..0x9F; Qt has no built-in codec for it.
const char16_t CP1252_HIGH[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeWindows1252(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Outside 0x80..0x9F a byte is its own code point: 0xE9 gives U+00E9, while 0x80 takes
        // entry 0 and gives U+20AC. No byte is refused, so this decoding cannot fail.
        text.append(b >= 0x80 && b <= 0x9F ? QChar(CP1252_HIGH[b - 0x80]) : QChar(b));
    }
    return text;
}

// Read from /proc: calling umask() to look would change it for a moment under other threads.
int currentUmask()
{
    QFile status("/proc/self/status");
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:"))
                return line.mid(6).trimmed().toInt(nullptr, 8);
        }
    }
    // Used when the status file cannot be opened or has no such line.
    return 022;
}

// A rewritten file keeps its mode; a new one gets the usual 0666 less the umask.
int existingOrDefaultMode(const QString &path)
{
    struct stat info {};
    // The mask keeps the permission, set-id and sticky bits and drops the file type.
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        return int(info.st_mode & 07777);
    // With a umask of 022 this gives 0644.
    return 0666 & ~currentUmask();
}

} // namespace

QString decode(const QByteArray &bytes, Bom bom)
{
    // ConvertInitialBom: the decoder itself would drop a leading U+FEFF.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return decodeWindows1252(bytes);
    if (bom == Bom::Skip && text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QStringList splitLines(const QString &text)
{
    QString normalised = text;
    normalised.replace("\r\n", "\n");
    QStringList lines = normalised.split('\n');
    // Drops just the piece after the final line end: "a\n\n" gives "a" and an empty line, and an
    // empty text gives no lines at all.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

Result<QString> read(const QString &path)
{
    const Result<QByteArray> bytes = RegularFile::read(path);
    if (!bytes)
        return Result<QString>::failure(bytes.error);
    return Result<QString>::success(decode(*bytes.value));
}

Result<QStringList> readLines(const QString &path)
{
    const Result<QString> text = read(path);
    if (!text)
        return Result<QStringList>::failure(text.error);
    return Result<QStringList>::success(splitLines(*text.value));
}

QString brokenLink(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0 || !S_ISLNK(info.st_mode) || ::stat(name.constData(), &info) == 0)
        return QString();
    return QString("The file \"%1\" is a symbolic link that leads nowhere (%2).")
        .arg(path, SystemError::text(errno));
}

Result<QString> writeTarget(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return Result<QString>::success(path);
    char *resolved = ::realpath(name.constData(), nullptr);
    if (!resolved)
        return Result<QString>::failure(brokenLink(path) + " Nothing was written.");
    const QString target = QFile::decodeName(resolved);
    std::free(resolved);
    return Result<QString>::success(target);
}

QString writeBytes(const QString &linkOrPath, const QByteArray &bytes, int permissions)
{
    const Result<QString> target = writeTarget(linkOrPath);
    if (!target)
        return target.error;
    const QString path = *target.value;
    const QString failure = QString("Cannot write the file \"%1\": %2");
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    // mkstemp creates the file with mode 0600, so nothing is readable before its mode is set.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return failure.arg(path, SystemError::text(errno));
    if (permissions == 0)
        permissions = existingOrDefaultMode(path);
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    const int savedErrno = errno;
    const bool ok = written == bytes.size() && ::fchmod(fd, mode_t(permissions)) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = ok ? errno : savedErrno;
        ::unlink(temporary.constData());
        return failure.arg(path, SystemError::text(error ? error : EIO));
    }
    return QString();
}

QString write(const QString &path, const QStringList &lines, LineEnd lineEnd, int permissions)
{
    const QByteArray end = lineEnd == LineEnd::CrLf ? QByteArray("\r\n") : QByteArray("\n");
    QByteArray bytes;
    // The last line gets its line end too, which splitLines() takes back off. An empty list writes
    // an empty file.
    for (const QString &line : lines)
        bytes += line.toUtf8() + end;
    return writeBytes(path, bytes, permissions);
}

} // namespace TextFile
