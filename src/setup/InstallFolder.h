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

// Creates every missing level of folder, outermost first; returns the levels it created.
// Failures are not reported here: they show up as failed copies.
QStringList create(const QString &folder);

} // namespace InstallFolder

} // namespace Setup
