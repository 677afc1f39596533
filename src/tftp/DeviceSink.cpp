/*
 * Turns accepted payload into device writes. write() runs the opener once, decodes netascii and
 * hands the bytes to writeAll(), which gathers small blocks for a real file and passes them
 * straight on for other devices. finish() then drains what is left in order: decoder, gathered
 * blocks, Qt's own buffer, and last the finisher. A failure leaves a code and a text for the
 * caller to read.
 */
#include "DeviceSink.h"

#include <cerrno>

#include <unistd.h>

#include <QFileDevice>
#include <QIODevice>

#include "SystemError.h"

namespace Tftp {


DeviceSink::DeviceSink(QIODevice &device, TIdTFTPMode mode)
    : m_device(device)
    , m_mode(mode)
{
}

// Returns false so that callers can record and report a failure in one statement. Under the
// allocation-exceeded rule both arguments are replaced, whatever the cause; opener and finisher
// failures do not pass through here and keep their own text.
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

QString DeviceSink::cannotWrite(const QString &fileName, const QString &reason) const
{
    return QString("Cannot write file \"%1\": %2").arg(m_shownName.isEmpty() ? fileName : m_shownName, reason);
}

QFileDevice *DeviceSink::file() const
{
    auto *file = qobject_cast<QFileDevice *>(&m_device);
    // Asked anew on each call, because the opener may open the file only after this sink was
    // built; an unopened file has handle -1.
    return file && file->handle() >= 0 ? file : nullptr;
}

bool DeviceSink::writeAll(const char *data, qint64 size)
{
    // A file is written to its descriptor here, small blocks gathered first: Qt's buffer would report
    // a full disk only as a short write with "Unknown error", while write(2) gives the reason.
    if (QFileDevice *target = file()) {
        // A direct write past gathered blocks would put this one ahead of them, so the buffer must
        // be empty. With 512-byte blocks the 128th reaches 65536 bytes and sends the lot; until
        // then true means gathered, not written.
        if (size >= DIRECT_WRITE && m_fileBuffer.isEmpty())
            return writeToFile(*target, data, size);
        m_fileBuffer.append(data, size);
        return m_fileBuffer.size() < FILE_BUFFER || writeFileBuffer(*target);
    }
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

bool DeviceSink::writeFileBuffer(QFileDevice &file)
{
    const bool written = writeToFile(file, m_fileBuffer.constData(), m_fileBuffer.size());
    m_fileBuffer.resize(0); // keeps its room for the next blocks
    return written;
}

bool DeviceSink::writeToFile(QFileDevice &file, const char *data, qint64 size)
{
    if (!file.flush()) // what was written through Qt before goes first
        return failed(cannotWrite(file.fileName(), file.errorString()));
    qint64 done = 0;
    while (done < size) {
        const ssize_t wrote = ::write(file.handle(), data + done, size_t(size - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            // A write of zero bytes sets no errno, so it is taken as a full disk.
            const int error = wrote < 0 ? errno : ENOSPC;
            // Counted before failed() runs, whose text quotes the position reached.
            m_written += done;
            const bool full = error == ENOSPC || error == EDQUOT;
            return failed(cannotWrite(file.fileName(), SystemError::text(error)),
                          full ? AllocationExceeded : NotDefined);
        }
        done += wrote;
    }
    m_written += done;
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
    // What a CR means in netascii depends on the byte after it, so the decoder may still hold one
    // when the data ends.
    if (m_mode == TIdTFTPMode::tfNetAscii) {
        m_decoded.clear();
        m_decoder.finish(m_decoded);
        if (!writeAll(m_decoded.constData(), m_decoded.size()))
            return false;
    }
    if (QFileDevice *target = file(); target && !m_fileBuffer.isEmpty() && !writeFileBuffer(*target))
        return false;
    // A buffered file reports a full disk only when its buffer goes out.
    if (auto *buffered = qobject_cast<QFileDevice *>(&m_device); buffered && !buffered->flush())
        return failed(cannotWrite(buffered->fileName(), buffered->errorString()));
    QString error;
    if (m_finisher && !m_finisher(error)) {
        m_code = NotDefined;
        m_error = error;
        return false;
    }
    return true;
}

} // namespace Tftp
