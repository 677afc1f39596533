/*
 * Turns result rows into report text, one line per row, without a trailing separator.
 */
#include "IcmpRow.h"

QString IcmpRow::reportLine() const
{
    // All four values go in at once, so a "%1" inside a host name is not replaced.
    return QStringLiteral("Number: %1  TTL: %2  Time: %3  Host: %4").arg(number, ttl, time, host);
}

QString IcmpRow::copyText(const QList<IcmpRow> &rows)
{
    QStringList lines;
    for (const IcmpRow &row : rows)
        lines << row.reportLine();
    return lines.join(QLatin1Char('\r'));
}
