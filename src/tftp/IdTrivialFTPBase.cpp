/*
 * Turns failures into message texts and wire error codes and back, and builds the small packets
 * and 16-bit words that both TFTP engines share. An exception goes out as an ERROR packet through
 * ErrorCodeOf and failureText; a code becomes an exception again through RaiseTFTPError. Nothing
 * here keeps state between calls.
 */
#include "IdTrivialFTPBase.h"

#include <cstring>

#include <QtEndian>

#include "Packet.h"
#include "UdpSocket.h"

namespace Tftp {

QString timeoutText()
{
    return QStringLiteral("Timeout");
}

QString unexpectedOperationText(const QString &host, int port)
{
    return QString("Unexpected operation from %1:%2").arg(host).arg(port);
}

QString unsupportedModeText(const QString &mode)
{
    return QString("Unsupported transfer mode: \"%1\"").arg(mode);
}

QString writeHaltedText(qint64 position)
{
    return QString("Unable to complete write request, progress halted at %1 bytes").arg(position);
}

QString accessDeniedText(const QString &name)
{
    return QString("Access to %1 denied").arg(name);
}

QString unknownTransferIdText()
{
    return QStringLiteral("Unknown transfer ID");
}

QString requestRefusedText(const UdpEndpoint &from, const std::exception &failure)
{
    // The failure text is filled in last, so a "%1" inside it is not taken for a placeholder.
    return QString("ERROR: Request from %1 [Port %2] refused: %3").arg(from.addressText()).arg(from.port).arg(failureText(failure));
}

QString failureText(const std::exception &failure)
{
    // The socket layer's own exceptions keep their QString, so no decoding is needed; what() of
    // the others is read in the local 8-bit encoding.
    const auto *ours = dynamic_cast<const EIdException *>(&failure);
    return ours ? ours->Message() : QString::fromLocal8Bit(failure.what());
}

QString modeText(TIdTFTPMode mode)
{
    return mode == TIdTFTPMode::tfNetAscii ? QStringLiteral("netascii") : QStringLiteral("octet");
}

} // namespace Tftp

std::uint16_t ErrorCodeOf(const std::exception &failure)
{
    // The tested classes are siblings, so the order of the tests does not matter.
    // EIdTFTPCancelled, the plain base class and standard exceptions fall through to 0.
    if (dynamic_cast<const EIdTFTPFileNotFound *>(&failure))
        return Tftp::FileNotFound;
    if (dynamic_cast<const EIdTFTPAccessViolation *>(&failure))
        return Tftp::AccessViolation;
    if (dynamic_cast<const EIdTFTPAllocationExceeded *>(&failure))
        return Tftp::AllocationExceeded;
    if (dynamic_cast<const EIdTFTPIllegalOperation *>(&failure))
        return Tftp::IllegalOperation;
    if (dynamic_cast<const EIdTFTPUnknownTransferID *>(&failure))
        return Tftp::UnknownTransferId;
    if (dynamic_cast<const EIdTFTPFileAlreadyExists *>(&failure))
        return Tftp::FileAlreadyExists;
    if (dynamic_cast<const EIdTFTPNoSuchUser *>(&failure))
        return Tftp::NoSuchUser;
    if (dynamic_cast<const EIdTFTPOptionNegotiationFailed *>(&failure))
        return Tftp::OptionNegotiationFailed;
    return Tftp::NotDefined;
}

void RaiseTFTPError(std::uint16_t code, const QString &text)
{
    // Codes 1 to 8 survive a round trip through ErrorCodeOf; 0 and, say, 9 become the base class,
    // which maps back to 0.
    switch (code) {
    case Tftp::FileNotFound: throw EIdTFTPFileNotFound(text);
    case Tftp::AccessViolation: throw EIdTFTPAccessViolation(text);
    case Tftp::AllocationExceeded: throw EIdTFTPAllocationExceeded(text);
    case Tftp::IllegalOperation: throw EIdTFTPIllegalOperation(text);
    case Tftp::UnknownTransferId: throw EIdTFTPUnknownTransferID(text);
    case Tftp::FileAlreadyExists: throw EIdTFTPFileAlreadyExists(text);
    case Tftp::NoSuchUser: throw EIdTFTPNoSuchUser(text);
    case Tftp::OptionNegotiationFailed: throw EIdTFTPOptionNegotiationFailed(text);
    default: throw EIdTFTPException(text);
    }
}

std::uint16_t PacketWord(const QByteArray &bytes)
{
    // Fewer than two bytes give 0, which is no opcode. The copy avoids a misaligned 16-bit read.
    std::uint16_t value = 0;
    if (bytes.size() >= 2)
        std::memcpy(&value, bytes.constData(), 2);
    return value;
}

QByteArray WordBytes(std::uint16_t value)
{
    // The explicit length keeps zero bytes, which a C string would end at.
    return QByteArray(reinterpret_cast<const char *>(&value), 2);
}

QByteArray BuildAck(std::uint16_t block)
{
    // Four bytes in network order: block 258 gives 00 04 01 02.
    return WordBytes(qToBigEndian<std::uint16_t>(Tftp::ACK)) + WordBytes(qToBigEndian(block));
}

bool SendErrorPacket(UdpSocket &sender, const UdpEndpoint &to, std::uint16_t code, const QString &text,
                     const CancelEvent *cancel)
{
    return sender.sendTo(Tftp::Packet::error(code, text), to, cancel);
}

bool SendErrorPacket(UdpSocket &sender, const UdpEndpoint &to, const std::exception &failure, const CancelEvent *cancel)
{
    return SendErrorPacket(sender, to, ErrorCodeOf(failure), Tftp::failureText(failure), cancel);
}
