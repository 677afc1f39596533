/*
 * Keeps numbered records in an INI file and finds them by server, source and destination.
 * EscriuRESTfile() appends after the last number in use; take() reads all records, removes the
 * matching and the old ones and renumbers the others. Both rely on total() for how far the records
 * run, and both put their writes between beginBatch() and commit(), whose result tells the caller
 * whether they were saved.
 */
#include "RestFile.h"

#include <QStringList>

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
const QString MISSING_DATE = "01/01/2000";

// Exact length and ASCII digits only: "1/3/2024" or a signed "+1" makes no date, and toInt()
// cannot fail afterwards.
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
    // Months count as 30 days and years as 365, so this number serves only for differences. From
    // 01/03 to 01/04 of one year is 30, still kept; 02/04 gives 31, which is old.
    return qint64(parts[2].toInt()) * 365 + month * 30 + day;
}

bool RestFile::isOld(const QString &date, QDate today)
{
    const std::optional<qint64> written = dayNumber(date);
    if (!written)
        return true;
    const qint64 now = qint64(today.year()) * 365 + today.month() * 30 + today.day();
    return now - *written > MAX_AGE_DAYS;
}

// TOTAL as stored, but never beyond the highest record number present: a damaged TOTAL must not
// make a look-up walk millions of empty records.
int RestFile::total() const
{
    const int stored = m_ini.readInteger(REST, TOTAL, 0);
    int highest = 0;
    for (const QString &section : {TIPUS, IP, ORIGEN, DESTI, MARKER, DATA}) {
        for (const QString &key : m_ini.keys(section)) {
            bool ok = false;
            const int number = key.toInt(&ok);
            if (ok && number > highest)
                highest = number;
        }
    }
    // highest starts at 0, which keeps the bounds in order. With 3 as the highest key, a stored 5
    // gives 3, -1 gives 0, and 2 stays 2, so leftover keys do not come back as records.
    return qBound(0, stored, highest);
}

RestFile::Record RestFile::record(int number) const
{
    const QString key = QString::number(number);
    Record r;
    r.type = m_ini.readString(TIPUS, key, QString());
    r.ip = m_ini.readString(IP, key, QString());
    r.source = m_ini.readString(ORIGEN, key, QString());
    r.destination = m_ini.readString(DESTI, key, QString());
    bool ok = false;
    r.marker = m_ini.readString(MARKER, key, "0").toLongLong(&ok);
    // An unreadable or negative marker counts as no bytes done.
    if (!ok || r.marker < 0)
        r.marker = 0;
    // A record without a date gets one that parses but is long past, so the next take() purges it.
    r.date = m_ini.readString(DATA, key, MISSING_DATE);
    return r;
}

void RestFile::write(int number, const Record &record)
{
    const QString key = QString::number(number);
    m_ini.writeString(TIPUS, key, record.type);
    m_ini.writeString(IP, key, record.ip);
    m_ini.writeString(ORIGEN, key, record.source);
    m_ini.writeString(DESTI, key, record.destination);
    m_ini.writeString(MARKER, key, QString::number(record.marker));
    m_ini.writeString(DATA, key, record.date);
}

QList<RestFile::Record> RestFile::records() const
{
    QList<Record> all;
    const int count = total();
    for (int i = 1; i <= count; ++i)
        all << record(i);
    return all;
}

bool RestFile::EscriuRESTfile(Record record, QDate today)
{
    if (record.date.isEmpty())
        record.date = today.toString("dd/MM/yyyy");
    // write() sets all six fields, so nothing left under this number from a removed record
    // survives.
    const int number = total() + 1;
    m_ini.beginBatch();
    write(number, record);
    m_ini.writeInteger(REST, TOTAL, number);
    return m_ini.commit();
}

RestFile::Taken RestFile::take(const QString &ip, const QString &source, const QString &destination, QDate today)
{
    Taken taken;
    const QList<Record> stored = records();
    QList<Record> kept;
    for (const Record &r : stored) {
        // The match is tested before the age, so even an old record still yields its marker.
        // Matches are not kept, and a later one overwrites the marker of an earlier one.
        if (r.ip == ip && r.source == source && r.destination == destination)
            taken.marker = r.marker;
        else if (!isOld(r.date, today))
            kept << r;
    }
    // Equal sizes mean nothing matched and nothing was old: the file is not rewritten, and the
    // marker is still 0.
    if (kept.size() == stored.size())
        return taken;
    // The records left move down to 1..n; the keys of the old highest numbers stay as they are.
    m_ini.beginBatch();
    for (int i = 0; i < kept.size(); ++i)
        write(i + 1, kept[i]);
    m_ini.writeInteger(REST, TOTAL, int(kept.size()));
    taken.saved = m_ini.commit();
    return taken;
}
