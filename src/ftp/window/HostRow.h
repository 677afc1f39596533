#pragma once

#include <QTreeWidgetItem>

#include "hoststruct.h"

// One row of the multi-host upload's host table: the host and the serial number of the worker its
// last Upload started (0 before the first). Its columns: "Host Name", "User", "Destination Folder",
// "%" and "Finished" ("YES" or "NO").
class HostRow : public QTreeWidgetItem {
public:
    enum Column { HostName, User, DestinationFolder, Percent, Finished };

    explicit HostRow(hoststruct host);

    const hoststruct &host() const { return m_host; }
    void setFolder(const QString &folder);
    bool uploading() const { return text(Finished) == "NO"; }
    void reset(); // "0" and "YES"
    void started(int serial);
    int serial() const { return m_serial; }

private:
    hoststruct m_host;
    int m_serial = 0;
};
