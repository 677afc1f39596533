#pragma once

#include <optional>

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include "IniFile.h"

// The resume records of broken transfers: "rest.ini" in the program folder, shared by every FTP
// window. Records are numbered 1 to TOTAL (section REST, key TOTAL); each field lives in a section of
// its own under the record's number: TIPUS (always "RETR"), IP (the server's dotted address),
// FITXERORIGEN and FITXERDESTI (source and destination path), MARKER (bytes done, 64-bit) and DATA
// (the day written, dd/mm/yyyy). Keys beyond TOTAL may stay from removed records; nothing reads them
// and the next record written takes their place.
//
// Every change is one rewrite through a temporary file and a rename, with mode 0600 (the records name
// the user's servers and files), made under a lock on "rest.ini.lock" so that programs writing at
// once lose nothing.
class RestFile {
public:
    struct Record {
        QString type = "RETR";
        QString ip;
        QString source;
        QString destination;
        qint64 marker = 0;
        QString date; // dd/mm/yyyy; empty in a record to write: today
    };

    explicit RestFile(QString path = defaultPath());
    static QString defaultPath(); // the program folder's rest.ini

    // EscriuRESTfile: appends one record. False when rest.ini could not be written (errorString()).
    bool EscriuRESTfile(Record record, QDate today = QDate::currentDate());

    // The look-up of EstaEnRESTFile: consumes every record for this server, source and destination
    // (exact text) and purges every old one; the marker of the last match, 0 when there is none.
    struct Taken {
        qint64 marker = 0;
        bool saved = true; // false: the change could not be written (errorString())
    };
    Taken take(const QString &ip, const QString &source, const QString &destination,
               QDate today = QDate::currentDate());

    QList<Record> records() const; // 1 to TOTAL, as stored
    QString errorString() const { return m_ini.errorString(); }

    // The age rule: a record is old when today's day number (year x 365 + month x 30 + day) is more
    // than 30 above the record's. A date that is not dd/mm/yyyy counts as old.
    static bool isOld(const QString &date, QDate today);
    static std::optional<qint64> dayNumber(const QString &date);

    static constexpr int MAX_AGE_DAYS = 30;

private:
    QMap<int, Record> stored() const;
    void writeAll(const QList<Record> &records);

    IniFile m_ini;
};
