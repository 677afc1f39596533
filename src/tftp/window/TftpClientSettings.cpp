/*
 * Ties each client setting to its key name, limits and default, and reads or writes it in
 * TFTP.ini. Reading checks the stored number against those limits; store() writes what it is
 * given, so checking before a store is up to the caller.
 */
#include "TftpClientSettings.h"

#include "IdTrivialFTPBase.h"
#include "IniFile.h"
#include "ProgramFolder.h"

namespace {

const QString SECTION = QStringLiteral("TFTPClient");

} // namespace

TftpClientSettings::Range TftpClientSettings::range(Key key)
{
    switch (key) {
    case Key::Port: return {1, 65535, Tftp::DEFAULT_PORT};
    // The largest block plus its header, so that a full data packet fits the buffer.
    case Key::BufferSize: return {0, Tftp::MAX_BLOCK_SIZE + Tftp::HEADER_SIZE, 8192};
    case Key::TimeOut: return {0, 600000, 3000};
    case Key::RequestedBlock: return {0, Tftp::MAX_BLOCK_SIZE, 1024};
    case Key::FileType: return {0, 1, 0};
    }
    return {0, 0, 0};
}

QString TftpClientSettings::keyName(Key key)
{
    switch (key) {
    case Key::Port: return QStringLiteral("Port");
    case Key::BufferSize: return QStringLiteral("BufferSize");
    case Key::TimeOut: return QStringLiteral("TimeOut");
    case Key::RequestedBlock: return QStringLiteral("RequestedBlock");
    case Key::FileType: return QStringLiteral("FileType");
    }
    return QString();
}

QString TftpClientSettings::path()
{
    return ProgramFolder::filePath("TFTP.ini");
}

int TftpClientSettings::raisedBlockSize(int bytes)
{
    return bytes >= 1 && bytes < Tftp::MIN_BLOCK_SIZE ? Tftp::MIN_BLOCK_SIZE : bytes;
}

int TftpClientSettings::value(Key key) const
{
    const Range allowed = range(key);
    const int stored = IniFile(path()).readInteger(SECTION, keyName(key), allowed.fallback);
    // The controls may go down to 0, but a stored 0 counts only for FileType: a TimeOut of 0 in
    // the file reads as 3000.
    const int least = key == Key::FileType ? 0 : 1;
    if (stored < least || stored > allowed.maximum)
        return allowed.fallback;
    // Raising comes after the range check, so a stored 5 gives 8 and not the default 1024.
    return key == Key::RequestedBlock ? raisedBlockSize(stored) : stored;
}

bool TftpClientSettings::store(Key key, int value)
{
    IniFile file(path());
    if (file.writeInteger(SECTION, keyName(key), value)) {
        m_error.clear();
        return true;
    }
    m_error = file.errorString();
    return false;
}
