#pragma once

#include <functional>

#include <QByteArray>

#include "DataSink.h"
#include "IdTrivialFTPBase.h"
#include "NetAsciiDecoder.h"

class QFileDevice;
class QIODevice;

namespace Tftp {

// A DataSink over a QIODevice, written from its current position; in netascii mode the bytes are
// converted on the way. An opener, when given, runs before the first write, so a file is created
// only once the first block has been accepted. A finisher runs after the last block (the server
// renames its temporary file there).
class DeviceSink : public DataSink {
public:
    using Opener = std::function<bool(QString &error)>;
    using Finisher = std::function<bool(QString &error)>;

    DeviceSink(QIODevice &device, TIdTFTPMode mode);

    void setOpener(Opener opener) { m_opener = std::move(opener); }
    void setFinisher(Finisher finisher) { m_finisher = std::move(finisher); }
    // The name its messages give the file (a file opened on a descriptor has none of its own).
    void setShownName(const QString &name) { m_shownName = name; }
    // The server's rule: a failed write is "allocation exceeded" with the position reached.
    void setReportAsAllocationExceeded(bool on) { m_allocationExceeded = on; }

    bool write(const char *data, qint64 size) override;
    bool finish() override;
    std::uint16_t errorCode() const override { return m_code; }
    QString errorString() const override { return m_error; }

private:
    bool writeAll(const char *data, qint64 size);
    QFileDevice *file() const; // the device as a file with a descriptor, else null
    QString cannotWrite(const QString &fileName, const QString &reason) const;
    bool writeFileBuffer(QFileDevice &file);
    bool writeToFile(QFileDevice &file, const char *data, qint64 size);
    bool failed(const QString &error, std::uint16_t code = NotDefined);

    QIODevice &m_device;
    TIdTFTPMode m_mode;
    NetAsciiDecoder m_decoder;
    QByteArray m_decoded;
    static constexpr qsizetype FILE_BUFFER = 64 * 1024; // small blocks are gathered up to this
    static constexpr qsizetype DIRECT_WRITE = 8 * 1024;  // blocks this large are written at once
    QByteArray m_fileBuffer; // blocks not yet written to the file
    Opener m_opener;
    Finisher m_finisher;
    bool m_opened = false;
    bool m_allocationExceeded = false;
    qint64 m_written = 0;
    std::uint16_t m_code = 0;
    QString m_error;
    QString m_shownName;
};

} // namespace Tftp
