/*
 * Keeps the server's port and buffer size in TFTP.ini and prepares the folder a new window serves.
 * Numbers are checked when read, not when stored.
 */
#include "TftpServerSettings.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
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
    // An outlier is replaced, not clamped: 500 reads as 8192, not as 516.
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
    // Never the whole home folder: a server window opens serving, with write access, on every interface.
    const QString xdgDataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset, empty or relative XDG_DATA_HOME is passed over in favour of .local/share in the
    // home folder.
    const QString data = QDir::isAbsolutePath(xdgDataHome) ? xdgDataHome : QDir::homePath() + "/.local/share";
    const QString suite = data + "/corvane-ftp-suite";
    // mkdir() makes one level only, so the data folder has to come first. Mode 0700 keeps other
    // users out, but is applied just at creation; an existing folder keeps its permissions.
    if (!QFileInfo::exists(suite)) {
        QDir().mkpath(data);
        ::mkdir(QFile::encodeName(suite).constData(), 0700);
    }
    const QString folder = suite + "/tftp";
    QDir().mkpath(folder);
    return folder + '/';
}

QString TftpServerSettings::withSeparator(const QString &folder)
{
    return folder.isEmpty() || folder.endsWith('/') ? folder : folder + '/';
}
