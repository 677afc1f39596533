#pragma once

#include <optional>

#include <QString>

#include "LocalDrive.h"

// The lines of the system information dialog (TSysfrm) from what is known of the drive that holds
// the current local folder and of the machine's memory. A drive of unknown kind shows "ERROR" and
// nothing else; a size or a load that could not be read shows "unknown", never a made-up 0.
namespace SystemInformation {

struct Facts {
    QString drive; // the mount point
    LocalDrive::Type type = LocalDrive::Type::Unknown;
    std::optional<LocalDrive::Space> space;
    std::optional<int> memoryLoad; // percent in use
};

struct Texts {
    QString heading; // Label1
    QString type;    // Label2
    QString total;   // Label3
    QString free;    // Label4
    QString memory;  // Label5
};

Texts texts(const Facts &facts);
Facts read(const QString &folder); // this machine's, for a local folder

} // namespace SystemInformation
