#pragma once

#include <cstdint>
#include <exception>

#include <QByteArray>
#include <QString>

#include "UdpEndpoint.h"

class CancelEvent;
class UdpSocket;

// What both TFTP engines share: the wire constants of RFC 1350, 2347 and 2348, the transfer modes,
// the error codes with their exception classes, and the small packet routines.

enum class TIdTFTPMode { tfNetAscii, tfOctet };
enum class TWorkMode { wmRead, wmWrite };

namespace Tftp {

enum Opcode : std::uint16_t { RRQ = 1, WRQ = 2, DATA = 3, ACK = 4, ERROR = 5, OACK = 6 };

enum ErrorCode : std::uint16_t {
    NotDefined = 0,
    FileNotFound = 1,
    AccessViolation = 2,
    AllocationExceeded = 3,
    IllegalOperation = 4,
    UnknownTransferId = 5,
    FileAlreadyExists = 6,
    NoSuchUser = 7,
    OptionNegotiationFailed = 8,
};

constexpr int DEFAULT_BLOCK_SIZE = 512;
constexpr int MIN_BLOCK_SIZE = 8;       // [rfc2348]
constexpr int MAX_BLOCK_SIZE = 65464;   // [rfc2348]: the most one IPv4 datagram carries
constexpr int HEADER_SIZE = 4;          // opcode and block number of a DATA packet
constexpr std::uint16_t DEFAULT_PORT = 69;

// The subsystem's message texts, filled in.
QString timeoutText();                                               // "Timeout"
QString unexpectedOperationText(const QString &host, int port);      // "Unexpected operation from %s:%d"
QString unsupportedModeText(const QString &mode);                    // "Unsupported transfer mode: "%s""
QString writeHaltedText(qint64 position);                            // "Unable to complete write request, ..."
QString accessDeniedText(const QString &name);                       // "Access to %s denied"
QString unknownTransferIdText();
// The server's status line for a request it refused: who asked, and what it was told.
QString requestRefusedText(const UdpEndpoint &from, const std::exception &failure);
// The text an ERROR packet for `failure` carries.
QString failureText(const std::exception &failure);

QString modeText(TIdTFTPMode mode); // "netascii" or "octet"

} // namespace Tftp

// The socket layer's base exception: a message and nothing else.
class EIdException : public std::exception {
public:
    explicit EIdException(const QString &message)
        : m_message(message)
        , m_what(message.toUtf8())
    {
    }
    const QString &Message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

#define CORVANE_TFTP_EXCEPTION(Name, Base) \
    class Name : public Base { \
    public: \
        using Base::Base; \
    };

CORVANE_TFTP_EXCEPTION(EIdTFTPException, EIdException)
CORVANE_TFTP_EXCEPTION(EIdTFTPFileNotFound, EIdTFTPException)
CORVANE_TFTP_EXCEPTION(EIdTFTPAccessViolation, EIdTFTPException)
CORVANE_TFTP_EXCEPTION(EIdTFTPAllocationExceeded, EIdTFTPException)
CORVANE_TFTP_EXCEPTION(EIdTFTPIllegalOperation, EIdTFTPException)
CORVANE_TFTP_EXCEPTION(EIdTFTPUnknownTransferID, EIdTFTPException)
CORVANE_TFTP_EXCEPTION(EIdTFTPFileAlreadyExists, EIdTFTPException)
CORVANE_TFTP_EXCEPTION(EIdTFTPNoSuchUser, EIdTFTPException)
CORVANE_TFTP_EXCEPTION(EIdTFTPOptionNegotiationFailed, EIdTFTPException)
// Not a protocol error: the user (or a stopping server) ended the transfer.
CORVANE_TFTP_EXCEPTION(EIdTFTPCancelled, EIdTFTPException)

#undef CORVANE_TFTP_EXCEPTION

// The error code an exception stands for: 1 to 8 for those classes, 0 for every other.
std::uint16_t ErrorCodeOf(const std::exception &failure);
// Throws the class of `code` (codes above 8 as EIdTFTPException) with `text`.
[[noreturn]] void RaiseTFTPError(std::uint16_t code, const QString &text);

// The 16-bit value stored in the first two bytes, as stored (network order; callers convert).
std::uint16_t PacketWord(const QByteArray &bytes);
// Two bytes holding `value` as given (callers convert it to network order first).
QByteArray WordBytes(std::uint16_t value);
QByteArray BuildAck(std::uint16_t block);

// Sends ERROR `code` with `text` from `sender` to `to`; a full send queue is not waited out past `cancel`.
bool SendErrorPacket(UdpSocket &sender, const UdpEndpoint &to, std::uint16_t code, const QString &text,
                     const CancelEvent *cancel = nullptr);
// The same with the code and text taken from an exception.
bool SendErrorPacket(UdpSocket &sender, const UdpEndpoint &to, const std::exception &failure,
                     const CancelEvent *cancel = nullptr);
