#include "DeviceSink.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include <QFileDevice>
#include <QIODevice>

namespace Tftp {

namespace {

QString cannotWrite(const QFileDevice &file, const QString &reason)
{
    return QString("Cannot write file \"%1\": %2").arg(file.fileName(), reason);
}

} // namespace

DeviceSink::DeviceSink(QIODevice &device, TIdTFTPMode mode)
    : m_device(device)
    , m_mode(mode)
{
}

bool DeviceSink::failed(const QString &error, std::uint16_t code)
{
    if (m_allocationExceeded) {
        m_code = AllocationExceeded;
        m_error = writeHaltedText(m_written);
    } else {
        m_code = code;
        m_error = error;
    }
    return false;
}

bool DeviceSink::writeAll(const char *data, qint64 size)
{
    // A file is written straight to its descriptor: Qt's buffer would report a full disk only as a
    // short write with "Unknown error", while write(2) gives the reason.
    if (auto *file = qobject_cast<QFileDevice *>(&m_device); file && file->handle() >= 0)
        return writeToFile(*file, data, size);
    qint64 done = 0;
    while (done < size) {
        const qint64 wrote = m_device.write(data + done, size - done);
        if (wrote <= 0)
            return failed(m_device.errorString());
        done += wrote;
    }
    m_written += size;
    return true;
}

bool DeviceSink::writeToFile(QFileDevice &file, const char *data, qint64 size)
{
    if (!file.flush()) // what was written through Qt before goes first
        return failed(cannotWrite(file, file.errorString()));
    qint64 done = 0;
    while (done < size) {
        const ssize_t wrote = ::write(file.handle(), data + done, size_t(size - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            const int error = wrote < 0 ? errno : ENOSPC;
            m_written += done;
            const bool full = error == ENOSPC || error == EDQUOT;
            return failed(cannotWrite(file, QString::fromLocal8Bit(std::strerror(error))),
                          full ? AllocationExceeded : NotDefined);
        }
        done += wrote;
    }
    m_written += size;
    return true;
}

bool DeviceSink::write(const char *data, qint64 size)
{
    if (!m_opened) {
        m_opened = true;
        QString error;
        if (m_opener && !m_opener(error)) {
            m_code = NotDefined;
            m_error = error;
            return false;
        }
    }
    if (m_mode == TIdTFTPMode::tfOctet)
        return writeAll(data, size);
    m_decoded.clear();
    m_decoder.decode(data, size, m_decoded);
    return writeAll(m_decoded.constData(), m_decoded.size());
}

bool DeviceSink::finish()
{
    if (m_mode == TIdTFTPMode::tfNetAscii) {
        m_decoded.clear();
        m_decoder.finish(m_decoded);
        if (!writeAll(m_decoded.constData(), m_decoded.size()))
            return false;
    }
    // A buffered file reports a full disk only when its buffer goes out.
    if (auto *file = qobject_cast<QFileDevice *>(&m_device); file && !file->flush())
        return failed(cannotWrite(*file, file->errorString()));
    QString error;
    if (m_finisher && !m_finisher(error)) {
        m_code = NotDefined;
        m_error = error;
        return false;
    }
    return true;
}

} // namespace Tftp
