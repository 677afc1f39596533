#pragma once

#include <QString>
#include <QStringList>

namespace Setup {

// The install folder text: what the folder list proposes, the final "/" every folder text ends with,
// the check before anything is written, and the creation of every missing level.
namespace InstallFolder {

QString propose(const QString &chosenFolder); // chosen folder + "corvaneftp/"
QString normalise(const QString &text);       // appends "/" when missing

// An error message, empty when the folder text can be installed into.
QString check(const QString &folder);

// Creates every missing level of folder, outermost first, adding each level it created to created.
// Returns an error message with the system's reason when a level could not be made, empty on success.
QString create(const QString &folder, QStringList *created);

} // namespace InstallFolder

} // namespace Setup
