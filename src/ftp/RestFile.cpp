/*
 * Keeps resume records in an ini file where one record is spread over six sections under a common
 * number. stored() gathers the fields back into records, and both changing methods build on it:
 * EscriuRESTfile adds a record after the last one found, take() removes matches and old records
 * and has writeAll() renumber the rest. Each takes the lock before reading and holds it past the
 * commit, because the new numbers depend on what was read.
 */
#include "RestFile.h"

#include <array>

#include <QSet>
#include <QStringList>

#include "FileLock.h"

#include "ProgramFolder.h"

namespace {

const QString REST = "REST";
const QString TOTAL = "TOTAL";
const QString TIPUS = "TIPUS";
const QString IP = "IP";
const QString ORIGEN = "FITXERORIGEN";
const QString DESTI = "FITXERDESTI";
const QString MARKER = "MARKER";
const QString DATA = "DATA";
// Stands in when a record has no DATA entry; it lies so far back that isOld counts the record as
// old and take() drops it.
const QString MISSING_DATE = "01/01/2000";
// The sections that hold a record's fields, in the order fieldsOf gives them.
const QString FIELD_SECTIONS[6] = {TIPUS, IP, ORIGEN, DESTI, MARKER, DATA};

// Position f here must match FIELD_SECTIONS[f], since the writers pair the two by index.
std::array<QString, 6> fieldsOf(const RestFile::Record &r)
{
    return {r.type, r.ip, r.source, r.destination, QString::number(r.marker), r.date};
}

// Refuses forms that toInt would accept, such as "+5", and any other length: "5/3/2024" is no
// valid date here.
bool isDigits(const QString &text, int length)
{
    if (text.size() != length)
        return false;
    for (const QChar c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

RestFile::RestFile(QString path) : m_ini(std::move(path), 0600) {}

QString RestFile::defaultPath()
{
    return ProgramFolder::filePath("rest.ini");
}

std::optional<qint64> RestFile::dayNumber(const QString &date)
{
    const QStringList parts = date.trimmed().split('/');
    if (parts.size() != 3 || !isDigits(parts[0], 2) || !isDigits(parts[1], 2) || !isDigits(parts[2], 4))
        return std::nullopt;
    const int day = parts[0].toInt();
    const int month = parts[1].toInt();
    if (day < 1 || day > 31 || month < 1 || month > 12)
        return std::nullopt;
    // Not a calendar count, only a scale for comparing ages: 05/03/2024 gives 738760 + 90 + 5 =
    // 738855. Neighbouring days may share a number, as 31/01 and 01/02 do (61 each above the
    // year's part).
    return qint64(parts[2].toInt()) * 365 + month * 30 + day;
}

bool RestFile::isOld(const QString &date, QDate today)
{
    const std::optional<qint64> written = dayNumber(date);
    if (!written)
        return true;
    const qint64 now = qint64(today.year()) * 365 + today.month() * 30 + today.day();
    // For a record of 05/03/2024, 05/04/2024 is 30 above and still counts as fresh; 06/04/2024 is
    // 31 above and makes it old. A date in the future gives a negative difference and is not old.
    return now - *written > MAX_AGE_DAYS;
}

// Every record present, in number order: the numbers from 1 to TOTAL that some field holds. Each
// section is read once, so a look-up costs the file's size, whatever TOTAL claims.
QMap<int, RestFile::Record> RestFile::stored() const
{
    const int total = m_ini.readInteger(REST, TOTAL, 0);
    QMap<int, Record> byNumber;
    const auto fill = [&](const QString &section, auto assign) {
        QSet<int> seen; // a key written twice: the first counts, as readString reads it
        for (const auto &[key, value] : m_ini.entries(section)) {
            bool ok = false;
            const int number = key.toInt(&ok);
            // Compares numbers, not key text, so "01" after "1" is a duplicate too. Keys above
            // TOTAL are leftovers of removed records.
            if (!ok || number < 1 || number > total || seen.contains(number))
                continue;
            seen.insert(number);
            // Whichever section names a number first creates its record; fields found in no
            // section keep the values given here.
            auto at = byNumber.find(number);
            if (at == byNumber.end())
                at = byNumber.insert(number, Record {QString(), {}, {}, {}, 0, MISSING_DATE});
            assign(*at, value);
        }
    };
    fill(TIPUS, [](Record &r, const QString &v) { r.type = v; });
    fill(IP, [](Record &r, const QString &v) { r.ip = v; });
    fill(ORIGEN, [](Record &r, const QString &v) { r.source = v; });
    fill(DESTI, [](Record &r, const QString &v) { r.destination = v; });
    fill(MARKER, [](Record &r, const QString &v) {
        bool ok = false;
        r.marker = v.toLongLong(&ok);
        // An unreadable or negative marker becomes 0, the same value take() gives when nothing
        // matches.
        if (!ok || r.marker < 0)
            r.marker = 0;
    });
    fill(DATA, [](Record &r, const QString &v) { r.date = v; });
    return byNumber;
}

// The records as the numbers 1..n, in one rewrite of each field's section; the keys above n stay
// as they were.
void RestFile::writeAll(const QList<Record> &records)
{
    IniFile::Entries fields[6];
    for (int i = 0; i < records.size(); ++i) {
        const QString key = QString::number(i + 1);
        const std::array<QString, 6> values = fieldsOf(records[i]);
        for (int f = 0; f < 6; ++f)
            fields[f].append({key, values[f]});
    }
    for (int f = 0; f < 6; ++f) {
        // With three records cut to two, keys 1 and 2 come from the new list and the old key 3 is
        // carried over, hidden by TOTAL = 2. Keys that are not numbers are carried over as well.
        for (const auto &entry : m_ini.entries(FIELD_SECTIONS[f])) {
            bool ok = false;
            const int number = entry.first.toInt(&ok);
            if (!ok || number < 1 || number > records.size())
                fields[f].append(entry);
        }
        m_ini.writeSection(FIELD_SECTIONS[f], fields[f]);
    }
    m_ini.writeInteger(REST, TOTAL, int(records.size()));
}

QList<RestFile::Record> RestFile::records() const
{
    return stored().values();
}

// Both changes read, change and rewrite rest.ini under its lock, so two programs writing at once
// keep each other's records.
bool RestFile::EscriuRESTfile(Record record, QDate today)
{
    if (record.date.isEmpty())
        record.date = today.toString("dd/MM/yyyy");
    const FileLock lock(m_ini.path() + ".lock");
    const QMap<int, Record> present = stored();
    // Counts from the last record found, not from TOTAL: with TOTAL 9 but nothing above 4, the new
    // record is 5 and TOTAL becomes 5. Writing all six fields leaves nothing of an old record
    // under that number.
    const int number = present.isEmpty() ? 1 : present.lastKey() + 1;
    const QString key = QString::number(number);
    const std::array<QString, 6> values = fieldsOf(record);
    m_ini.beginBatch();
    for (int f = 0; f < 6; ++f)
        m_ini.writeString(FIELD_SECTIONS[f], key, values[f]);
    m_ini.writeInteger(REST, TOTAL, number);
    return m_ini.commit();
}

RestFile::Taken RestFile::take(const QString &ip, const QString &source, const QString &destination, QDate today)
{
    Taken taken;
    const FileLock lock(m_ini.path() + ".lock");
    const QList<Record> all = records();
    QList<Record> kept;
    for (const Record &r : all) {
        // The match is tested before the age, so an old record still yields its marker. With
        // several matches the highest number wins, as `all` is in number order.
        if (r.ip == ip && r.source == source && r.destination == destination)
            taken.marker = r.marker;
        else if (!isOld(r.date, today))
            kept << r;
    }
    // Nothing matched and nothing was old, so the file is left untouched and `saved` stays true.
    if (kept.size() == all.size())
        return taken;
    m_ini.beginBatch();
    writeAll(kept);
    taken.saved = m_ini.commit();
    return taken;
}
