#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One row of the Ping or Traceroute list: number, time-to-live, time, host and status, as shown.
struct IcmpRow {
    QString number;
    QString ttl;
    QString time;
    QString host;
    QString status;

    QStringList cells() const { return {number, ttl, time, host, status}; }
    // "Number: 1  TTL: 64  Time: 3 ms  Host: 10.0.0.1": the copied and printed form (no status).
    QString reportLine() const;
    // The copied text of several rows: joined by a carriage return alone, as the suite always did.
    static QString copyText(const QList<IcmpRow> &rows);
};

// The two list rules of the ping options, applied to every reply before it becomes a row.
struct IcmpListRules {
    bool viewOnlyLast = false;
    int lastCount = 5;
    bool doOnly = false;
    int onlyCount = 5;

    bool deletesFirst(int rows) const { return viewOnlyLast && rows >= lastCount; }
    bool stops(int rows) const { return doOnly && rows >= onlyCount; }
};
