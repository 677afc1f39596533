/*
 * Reads and writes the server's values in its section of TFTP.ini, checking ranges on reading but
 * not on writing. Each access builds its own IniFile, so no value is cached between calls; only
 * the last store error is kept in the object.
 */
#include "TftpServerSettings.h"

#include <QDir>
#include <QFileInfo>

#include "IniFile.h"
#include "ProgramFolder.h"

namespace {

const QString SECTION = QStringLiteral("TFTPServer");

} // namespace

QString TftpServerSettings::path()
{
    return ProgramFolder::filePath("TFTP.ini");
}

int TftpServerSettings::port() const
{
    const int port = IniFile(path()).readInteger(SECTION, "Port", DEFAULT_PORT);
    return port >= 1 && port <= 65535 ? port : DEFAULT_PORT;
}

int TftpServerSettings::bufferSize() const
{
    const int size = IniFile(path()).readInteger(SECTION, "BufferSize", DEFAULT_BUFFER_SIZE);
    return size >= MIN_BUFFER_SIZE && size <= MAX_BUFFER_SIZE ? size : DEFAULT_BUFFER_SIZE;
}

bool TftpServerSettings::setPort(int port)
{
    IniFile file(path());
    if (file.writeInteger(SECTION, "Port", port)) {
        m_error.clear();
        return true;
    }
    m_error = file.errorString();
    return false;
}

QString TftpServerSettings::defaultBaseFolder()
{
    const QString home = QDir::homePath();
    return QFileInfo(home).isDir() ? withSeparator(home) : QStringLiteral("/");
}

QString TftpServerSettings::withSeparator(const QString &folder)
{
    // "/srv/tftp" becomes "/srv/tftp/". Empty text must stay empty, since adding a separator would
    // turn it into the root folder.
    return folder.isEmpty() || folder.endsWith('/') ? folder : folder + '/';
}
