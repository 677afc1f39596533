/*
 * Turns the nodes of a site manager into the lines of its site file and back, and keeps a damaged
 * file from being overwritten. read() loads the file, parse() walks its lines with a LineCursor,
 * and readRecord() takes a node's fields in the order format() writes them. The lines carry no
 * labels, so position alone gives them meaning and both directions must change together. When
 * something could not be read, read() marks a backup as pending; write() has keepBackup() settle
 * it before the file is replaced, and gives up if that fails.
 */
#include "SiteListFile.h"

#include <cerrno>

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "PasswordScrambler.h"
#include "RegularFile.h"
#include "SystemError.h"
#include "TextFile.h"

namespace {

const QString SEPARATOR = "-----";
const QString FOLDER = "Folder";
const QString NODE = "Node";

// Scrambled bytes go into the (UTF-8) file one character per byte, so the file stays valid text.
// Files written by older copies are windows-1252: their bytes 0x80..0x9F come back as other
// characters, which map back to the byte they came from.
QByteArray bytesOfScrambledLine(const QString &line)
{
    static const QHash<QChar, char> windows1252 = [] {
        QHash<QChar, char> map;
        for (int b = 0x80; b <= 0x9F; ++b)
            map.insert(TextFile::decode(QByteArray(1, char(b))).at(0), char(b));
        return map;
    }();
    QByteArray bytes;
    bytes.reserve(line.size());
    for (QChar c : line) {
        // Each QChar gives exactly one byte, with '?' for one that maps to none, because the
        // permutation goes by position in 4-byte blocks and a dropped byte would shift all that
        // follow.
        if (c.unicode() <= 0xFF)
            bytes.append(char(c.unicode()));
        else
            bytes.append(windows1252.value(c, '?'));
    }
    return bytes;
}

// Reads the lines of a site file one by one; a line past the end reads as empty, as a text file
// reader does, so a short file fails on its first number line.
class LineCursor {
public:
    explicit LineCursor(const QStringList &lines) : m_lines(lines) {}

    QString text()
    {
        const int index = m_next++;
        return index < m_lines.size() ? m_lines.at(index) : QString();
    }

    bool integer(qint32 *value, SiteListFile::ParseResult &result)
    {
        const int index = m_next;
        const QString line = text();
        if (SiteListFile::parseInteger(line, value))
            return true;
        result.stopped = true;
        result.badLine = index + 1;
        result.badText = line;
        result.ended = index >= m_lines.size();
        return false;
    }

    bool restHoldsText() const
    {
        for (int i = m_next; i < m_lines.size(); ++i) {
            if (!m_lines.at(i).trimmed().isEmpty())
                return true;
        }
        return false;
    }

private:
    const QStringList &m_lines;
    int m_next = 0;
};

// Reads the lines from Name to Comments; parse() has already taken the depth and the kind. False
// means that a number line failed and `result` is filled in; the caller then drops the half-read
// node.
bool readRecord(LineCursor &in, SiteListFile::Layout layout, TSiteRec &site,
                SiteListFile::ParseResult &result)
{
    site.Name = in.text();
    site.Address = in.text();
    if (!in.integer(&site.Port, result))
        return false;
    site.Login = in.text();
    if (layout == SiteListFile::Layout::A) {
        qint32 length = 0;
        if (!in.integer(&length, result))
            return false;
        // The length counts bytes, not characters, so the padding is cut off before the bytes are
        // decoded.
        site.Password = TextFile::decode(PasswordScrambler::desencriptar(bytesOfScrambledLine(in.text()), length),
                                         TextFile::Bom::Keep);
    } else {
        site.Password = in.text();
    }
    site.RemoteFolder = in.text();
    if (!in.integer(&site.LoginType, result) || !in.integer(&site.TransferType, result))
        return false;
    site.Comments = in.text();
    return true;
}

// The nearest earlier node (walking up from the last one read) whose depth is below `depth`. The
// depths compared are those of the file, so nodes of one depth stay siblings after a jump.
int parentFor(const QVector<SiteListFile::Entry> &entries, int depth)
{
    int candidate = entries.size() - 1;
    // Climbing by parent skips whole finished subtrees. With depths 0, 5, 5 the third node passes
    // over the second (5 is not below 5) and gets the first as its parent, as the second did.
    while (candidate >= 0 && entries.at(candidate).depth >= depth)
        candidate = entries.at(candidate).parent;
    return candidate;
}

// A line of the file as a message may quote it: short, and with no control character.
QString excerpt(const QString &line)
{
    constexpr int LENGTH = 40;
    QString text = line.left(LENGTH);
    for (QChar &c : text) {
        if (!c.isPrint())
            c = '?';
    }
    return line.size() > LENGTH ? text + "..." : text;
}

QString keptAs(const QString &backup)
{
    return QString(" The whole file will be kept as \"%1\" before the sites are saved again.").arg(backup);
}

} // namespace

SiteListFile::SiteListFile(QString path, Layout layout, int permissions)
    : m_path(std::move(path)), m_layout(layout), m_permissions(permissions)
{
}

bool SiteListFile::parseInteger(const QString &text, qint32 *value)
{
    const QString digits = text.trimmed();
    int start = 0;
    if (digits.startsWith('-') || digits.startsWith('+'))
        start = 1;
    // An empty line or a sign alone is no number. At most 11 digits pass, leading zeros included,
    // so the sum below cannot overflow 64 bits before the 32-bit range is tested.
    if (digits.size() == start || digits.size() - start > 11)
        return false;
    qint64 number = 0;
    for (int i = start; i < digits.size(); ++i) {
        if (!digits.at(i).isDigit() || digits.at(i).unicode() > '9')
            return false;
        number = number * 10 + (digits.at(i).unicode() - '0');
    }
    if (digits.startsWith('-'))
        number = -number;
    if (number < INT32_MIN || number > INT32_MAX)
        return false;
    *value = qint32(number);
    return true;
}

// Gives the count, then 13 lines per node in layout A or 12 in layout B, then the closing
// separator. The tree is written through `depth` alone, so the entries must come in depth-first
// order; `parent` is not used.
QStringList SiteListFile::format(const QVector<Entry> &entries, Layout layout)
{
    QStringList lines;
    lines << QString::number(entries.size());
    for (const Entry &entry : entries) {
        const TSiteRec site = entry.site.withoutLineBreaks();
        lines << SEPARATOR << QString::number(entry.depth) << (site.IsFolder ? FOLDER : NODE);
        lines << site.Name << site.Address << QString::number(site.Port) << site.Login;
        if (layout == Layout::A) {
            // The length is that of the unpadded UTF-8 bytes: "abc" is stored as 3 and four
            // scrambled bytes, and the 3 tells the reader to drop the added space.
            const QByteArray plain = site.Password.toUtf8();
            lines << QString::number(plain.size()) << QString::fromLatin1(PasswordScrambler::encriptar(plain));
        } else {
            lines << site.Password;
        }
        lines << site.RemoteFolder << QString::number(site.LoginType) << QString::number(site.TransferType)
              << site.Comments;
    }
    lines << SEPARATOR;
    return lines;
}

SiteListFile::ParseResult SiteListFile::parse(const QStringList &lines, Layout layout)
{
    ParseResult result;
    LineCursor in(lines);
    qint32 count = 0;
    if (!in.integer(&count, result))
        return result;
    result.expected = count;
    in.text(); // the first separator, never tested
    QVector<int> levels; // nesting level of each entry kept
    for (qint32 i = 0; i < count; ++i) {
        Entry entry;
        if (!in.integer(&entry.depth, result))
            return result;
        entry.site.IsFolder = in.text() == FOLDER;
        if (!readRecord(in, layout, entry.site, result))
            return result;
        in.text(); // the separator after the node
        // Must run before the entry is appended, since the search starts at the last one kept.
        // `levels` has one item per kept entry, so the parent index serves both lists. The level
        // counts real parents, not the file's depths: depths 0, 5 give levels 0, 1.
        entry.parent = parentFor(result.entries, entry.depth);
        const int level = entry.parent < 0 ? 0 : levels.at(entry.parent) + 1;
        // A dropped node is not appended, so its child finds the same parent at level 1000, gets
        // 1001 again and is dropped too, while the loop goes on to the nodes after it.
        if (level > MAX_NESTING) {
            ++result.tooDeep;
            continue;
        }
        levels.append(level);
        result.entries.append(entry);
    }
    result.extra = in.restHoldsText();
    return result;
}

SiteListFile::ReadResult SiteListFile::read()
{
    ReadResult result;
    if (!QFileInfo::exists(m_path)) {
        // No site saved yet, unless a link stands there that leads nowhere: say so (a save refuses it).
        if (const QString broken = TextFile::brokenLink(m_path); !broken.isEmpty())
            result.message = QString("The site list file \"%1\" cannot be read: %2").arg(m_path, broken);
        return result;
    }
    const Result<QByteArray> bytes = RegularFile::read(m_path);
    if (!bytes) {
        m_backupPending = true;
        m_haveOriginal = false;
        result.message = QString("The site list file \"%1\" cannot be read (%2).").arg(m_path, bytes.error)
            + keptAs(backupPath());
        return result;
    }
    if (bytes.value->trimmed().isEmpty())
        return result; // an empty file holds no site to lose
    const ParseResult parsed = parse(TextFile::splitLines(TextFile::decode(*bytes.value)), m_layout);
    result.entries = parsed.entries;
    result.complete = !parsed.stopped;
    if (!parsed.stopped && !parsed.extra && parsed.tooDeep == 0)
        return result;

    m_backupPending = true;
    m_haveOriginal = true;
    m_original = *bytes.value;
    result.message = damage(parsed) + keptAs(backupPath());
    return result;
}

// The order of the tests matters: a bad first line and an early end both set `stopped` too, so the
// general message about a line must come after them. Nodes that lie too deep can come on top of a
// later stop or of extra lines, so that sentence is appended.
QString SiteListFile::damage(const ParseResult &parsed) const
{
    const int read = parsed.entries.size();
    QString text;
    if (parsed.stopped && parsed.badLine == 1)
        text = QString("The site list file \"%1\" is damaged: its first line should hold the number of "
                       "sites but holds \"%2\".").arg(m_path, excerpt(parsed.badText));
    else if (parsed.ended)
        text = QString("The site list file \"%1\" ends before all of its %2 sites were read; the %3 read "
                       "are shown.").arg(m_path).arg(parsed.expected).arg(read);
    else if (parsed.stopped)
        text = QString("The site list file \"%1\" is damaged: line %2 should hold a number but holds "
                       "\"%3\". The %4 sites read before it are shown.")
                   .arg(m_path).arg(parsed.badLine).arg(excerpt(parsed.badText)).arg(read);
    else if (parsed.extra)
        text = QString("The site list file \"%1\" holds more sites than the %2 its first line counts; "
                       "only those are shown.").arg(m_path).arg(parsed.expected);
    if (parsed.tooDeep > 0) {
        text += (text.isEmpty() ? QString("The site list file \"%1\" is damaged:").arg(m_path) : QString())
            + QString(" %1 sites lie more than %2 folders deep and are not shown.")
                  .arg(parsed.tooDeep).arg(MAX_NESTING);
    }
    return text;
}

// Does nothing unless read() left a backup pending. The flag is cleared only on success, so after
// a failure the next save tries again, and once the backup is made later saves leave it alone.
QString SiteListFile::keepBackup()
{
    if (!m_backupPending)
        return QString();
    QString error;
    // Without the bytes the file can only be moved aside, which needs no right to read it; ENOENT
    // means it is gone and nothing is left to keep.
    if (m_haveOriginal) {
        error = TextFile::writeBytes(backupPath(), m_original, m_permissions);
    } else if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(backupPath()).constData()) != 0
               && errno != ENOENT) {
        error = QString("Cannot rename \"%1\" to \"%2\": %3")
                    .arg(m_path, backupPath(), SystemError::text(errno));
    }
    if (!error.isEmpty())
        return error + ". The sites were not saved, so that the damaged file is not lost.";
    m_backupPending = false;
    m_original.clear();
    return QString();
}

QString SiteListFile::write(const QVector<Entry> &entries)
{
    if (m_layout == Layout::A) {
        // Checked before the backup, so a refused save leaves both files untouched. The password
        // is tested in the form format() stores; with its line breaks removed, a 0x07 in it would
        // still become 0x0A, a line feed.
        for (const Entry &entry : entries) {
            if (!PasswordScrambler::fitsOnOneLine(entry.site.withoutLineBreaks().Password.toUtf8()))
                return QString("The password of \"%1\" holds a control character that the site list cannot "
                               "store. The sites were not saved.").arg(entry.site.Name);
        }
    }
    const QString backupError = keepBackup();
    if (!backupError.isEmpty())
        return backupError;
    return TextFile::write(m_path, format(entries, m_layout), TextFile::LineEnd::CrLf, m_permissions);
}
