#include "IniFile.h"

#include <climits>

#include <sys/stat.h>

#include <QFile>

#include "TextFile.h"

namespace {

QString sanitised(QString value)
{
    value.remove('\r');
    value.remove('\n');
    value.remove(QChar(0));
    return value;
}

// Combines inode, size and modification time: a file replaced by a rename shows a new inode, one
// edited in place a new time or size. An empty text means that stat() failed.
QString fileStamp(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QString();
    return QString("%1:%2:%3.%4").arg(info.st_ino).arg(info.st_size).arg(info.st_mtim.tv_sec).arg(info.st_mtim.tv_nsec);
}

} // namespace

IniFile::IniFile(QString path, int permissions) : m_path(std::move(path)), m_permissions(permissions)
{
    m_sections.append(Section());
    refresh();
}

void IniFile::refresh() const
{
    if (m_pending)
        return; // the batch's changes are newer than the file
    const QString stamp = fileStamp(m_path);
    if (stamp == m_stamp && !m_sections.isEmpty())
        return;
    m_stamp = stamp;
    m_sections.clear();
    m_sections.append(Section());
    m_readError.clear();
    const Result<QStringList> lines = TextFile::readLines(m_path);
    if (!lines) {
        // A missing file reads as empty: every read gives its default. One that is there but cannot
        // be read also gives the defaults, but is never overwritten with them.
        if (!stamp.isEmpty())
            m_readError = lines.error;
        else
            m_readError = TextFile::brokenLink(m_path); // would read as empty, and a write would replace it
        return;
    }
    for (const QString &raw : *lines.value) {
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
            m_sections.append(Section{trimmed.mid(1, trimmed.size() - 2).trimmed(), {}});
            continue;
        }
        const int equals = raw.indexOf('=');
        if (equals > 0 && !trimmed.startsWith(';') && !raw.left(equals).trimmed().isEmpty())
            m_sections.last().lines.append(Line{raw.left(equals).trimmed(), raw.mid(equals + 1).trimmed(), raw});
        else
            m_sections.last().lines.append(Line{QString(), QString(), raw});
    }
}

// The search starts at 1 because entry 0 holds the lines before the first header. Of several
// sections with one name the first wins. The pointer is good only until m_sections changes, so
// refresh() must come before this call.
IniFile::Section *IniFile::findSection(const QString &name) const
{
    for (int i = 1; i < m_sections.size(); ++i) {
        if (m_sections[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return &m_sections[i];
    }
    return nullptr;
}

IniFile::Line *IniFile::findLine(Section *section, const QString &key) const
{
    if (!section)
        return nullptr;
    for (Line &line : section->lines) {
        if (!line.key.isEmpty() && line.key.compare(key, Qt::CaseInsensitive) == 0)
            return &line;
    }
    return nullptr;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    refresh();
    const Line *line = findLine(findSection(section), key);
    return line ? line->value : defaultValue;
}

// Takes the sign first and then the base prefix: "-$10" gives -16, and "0x" alone fails. On
// failure *value is left as it was.
bool IniFile::parseInteger(const QString &text, int *value)
{
    QString digits = text.trimmed();
    bool negative = false;
    if (digits.startsWith('-') || digits.startsWith('+')) {
        negative = digits.startsWith('-');
        digits.remove(0, 1);
    }
    int base = 10;
    if (digits.startsWith('$')) {
        base = 16;
        digits.remove(0, 1);
    } else if (digits.startsWith("0x", Qt::CaseInsensitive)) {
        base = 16;
        digits.remove(0, 2);
    }
    // toLongLong() would accept a sign of its own, so "--5" and "$-5" are turned away here.
    if (digits.isEmpty() || digits.startsWith('+') || digits.startsWith('-'))
        return false;
    bool ok = false;
    const qlonglong magnitude = digits.toLongLong(&ok, base);
    if (!ok)
        return false;
    // The 64-bit magnitude lets -2147483648 through, whose positive part does not fit an int,
    // while "$FFFFFFFF" is 4294967295 and fails the range test.
    const qlonglong signedValue = negative ? -magnitude : magnitude;
    if (signedValue < INT_MIN || signedValue > INT_MAX)
        return false;
    *value = int(signedValue);
    return true;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    int value = 0;
    return parseInteger(readString(section, key, QString()), &value) ? value : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) == 1;
}

IniFile::Line IniFile::entryLine(const QString &key, const QString &value)
{
    const QString cleanKey = sanitised(key).remove('=').trimmed();
    const QString cleanValue = sanitised(value);
    return Line{cleanKey, cleanValue.trimmed(), cleanKey + "=" + cleanValue};
}

IniFile::Section *IniFile::sectionToWrite(const QString &name)
{
    const QString clean = sanitised(name).remove('[').remove(']').trimmed();
    if (Section *found = findSection(clean))
        return found;
    m_sections.append(Section{clean, {}});
    return &m_sections.last();
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    refresh();
    Section *target = sectionToWrite(section);
    const Line written = entryLine(key, value);
    if (Line *line = findLine(target, written.key))
        *line = entryLine(line->key, value); // the key keeps its spelling
    else
        target->lines.append(written);
    return save();
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeInteger(section, key, value ? 1 : 0);
}

bool IniFile::eraseSection(const QString &section)
{
    refresh();
    for (int i = 1; i < m_sections.size(); ++i) {
        if (m_sections[i].name.compare(section, Qt::CaseInsensitive) == 0) {
            m_sections.removeAt(i);
            return save();
        }
    }
    return true;
}

bool IniFile::deleteKey(const QString &section, const QString &key)
{
    refresh();
    Section *target = findSection(section);
    if (!target)
        return true;
    for (int i = 0; i < target->lines.size(); ++i) {
        if (!target->lines[i].key.isEmpty() && target->lines[i].key.compare(key, Qt::CaseInsensitive) == 0) {
            target->lines.removeAt(i);
            return save();
        }
    }
    return true;
}

bool IniFile::sectionExists(const QString &section) const
{
    refresh();
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    refresh();
    return findLine(findSection(section), key) != nullptr;
}

QStringList IniFile::sections() const
{
    refresh();
    QStringList names;
    for (int i = 1; i < m_sections.size(); ++i)
        names << m_sections[i].name;
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    for (const auto &entry : entries(section))
        names << entry.first;
    return names;
}

IniFile::Entries IniFile::entries(const QString &section) const
{
    refresh();
    Entries pairs;
    if (const Section *found = findSection(section)) {
        for (const Line &line : found->lines) {
            if (!line.key.isEmpty())
                pairs.append({line.key, line.value});
        }
    }
    return pairs;
}

bool IniFile::writeSection(const QString &section, const Entries &entries)
{
    refresh();
    Section *target = sectionToWrite(section);
    target->lines.clear();
    target->lines.reserve(entries.size());
    for (const auto &[key, value] : entries)
        target->lines.append(entryLine(key, value));
    return save();
}

void IniFile::beginBatch()
{
    m_batch = true;
    m_error.clear();
}

bool IniFile::commit()
{
    m_batch = false;
    // Nothing is pending, yet a write may have been refused because the file was unreadable.
    // beginBatch() cleared m_error, so an error found here belongs to this batch.
    if (!m_pending)
        return m_error.isEmpty();
    m_pending = false;
    return save();
}

bool IniFile::save()
{
    // Refuses before anything is written or marked as pending, because the sections in memory do
    // not hold what the unreadable file contains.
    if (!m_readError.isEmpty()) {
        m_error = m_readError;
        return false;
    }
    if (m_batch) {
        m_pending = true;
        return true;
    }
    QStringList lines;
    for (int i = 0; i < m_sections.size(); ++i) {
        if (i > 0)
            lines << "[" + m_sections[i].name + "]";
        for (const Line &line : m_sections[i].lines)
            lines << line.raw;
    }
    m_error = TextFile::write(m_path, lines, TextFile::LineEnd::CrLf, m_permissions);
    // Stamped after the write, so the next refresh() does not take our own rewrite for a change
    // made elsewhere.
    m_stamp = fileStamp(m_path);
    return m_error.isEmpty();
}
