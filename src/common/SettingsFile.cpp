/*
 * Builds the settings file's path by handing its name to ProgramFolder.
 */
#include "SettingsFile.h"

#include "ProgramFolder.h"

QString SettingsFile::path()
{
    return ProgramFolder::filePath(NAME);
}
