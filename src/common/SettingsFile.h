#pragma once

#include <QString>

// The suite's settings file, "corvane.ini" in the program folder. Every tool keeps its section there
// (FTP, Colors, Sound, Misc, Commands, Telnet, Ping, Finger, Whois); each read or write opens it anew.
namespace SettingsFile {

inline constexpr const char *NAME = "corvane.ini";

QString path(); // ProgramFolder::filePath("corvane.ini")

} // namespace SettingsFile
