/*
 * Reads and writes one port number in an INI file, opening a fresh IniFile for each call. Only the
 * error of the last write is kept between calls. read() checks the range of what it finds, but
 * write() stores the number as given, so checking it is up to the caller.
 */
#include "PortSetting.h"

#include "IniFile.h"
#include "ProgramFolder.h"

namespace {
const QString PORT_KEY = "Port";
}

PortSetting::PortSetting(const QString &fileName, QString section, int defaultPort, QString path)
    : m_path(path.isEmpty() ? ProgramFolder::filePath(fileName) : std::move(path)), m_section(std::move(section)),
      m_default(defaultPort)
{
}

int PortSetting::read() const
{
    const int port = IniFile(m_path).readInteger(m_section, PORT_KEY, m_default);
    // A damaged file must not leave the window with a port it cannot use.
    return isValid(port) ? port : m_default;
}

bool PortSetting::write(int port)
{
    IniFile file(m_path);
    if (file.writeInteger(m_section, PORT_KEY, port)) {
        m_error.clear();
        return true;
    }
    m_error = file.errorString();
    return false;
}

bool PortSetting::parse(const QString &text, int *value)
{
    return IniFile::parseInteger(text.trimmed(), value);
}
