/*
 * Decodes TFTP datagrams into Packet values and builds the bytes of each kind to send. parse()
 * reads the opcode, then the fields that kind carries, through wordAt(), field() and
 * optionsFrom(), and sets wellFormed last, so one that is too short keeps it false. The builders
 * write the same layouts in reverse. Nothing is kept between calls.
 */
#include "Packet.h"

#include <algorithm>

#include <QtEndian>

#include "IdTrivialFTPBase.h"

namespace Tftp {

namespace {

// The caller checks the length first: the bytes at `offset` and `offset` + 1 must exist. 0x02 0x01
// reads as 513.
std::uint16_t wordAt(const QByteArray &bytes, int offset)
{
    return qFromBigEndian<std::uint16_t>(bytes.constData() + offset);
}

void appendWord(QByteArray &bytes, std::uint16_t value)
{
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xFF));
}

// The text from `offset` up to the next zero byte (or the end); `offset` moves past the zero.
QByteArray field(const QByteArray &bytes, int &offset)
{
    // With `offset` 2 and "a.txt", zero, "octet", zero behind the opcode, the first call returns
    // "a.txt" and leaves 8, the second "octet" and 14. At the end of the bytes it returns an empty
    // text and stays there.
    const int end = bytes.indexOf('\0', offset);
    const int stop = end < 0 ? bytes.size() : end;
    const QByteArray text = bytes.mid(offset, stop - offset);
    offset = end < 0 ? bytes.size() : end + 1;
    return text;
}

// name, zero, value, zero ... ; a name with no value after it is dropped.
QVector<Packet::Option> optionsFrom(const QByteArray &bytes, int offset)
{
    QVector<Packet::Option> options;
    while (offset < bytes.size()) {
        Packet::Option option;
        option.name = field(bytes, offset);
        if (offset >= bytes.size())
            break;
        option.value = field(bytes, offset);
        // An empty name is skipped together with its value, so the pairs after it stay in step.
        if (!option.name.isEmpty())
            options.append(option);
    }
    return options;
}

} // namespace

Packet Packet::parse(const QByteArray &datagram)
{
    Packet packet;
    if (datagram.size() < 2)
        return packet;
    packet.opcode = wordAt(datagram, 0);
    switch (packet.opcode) {
    case RRQ:
    case WRQ: {
        int offset = 2;
        packet.fileName = field(datagram, offset);
        packet.mode = field(datagram, offset);
        packet.options = optionsFrom(datagram, offset);
        packet.wellFormed = true;
        break;
    }
    case DATA:
        // A bare header counts too: an empty DATA block ends a file whose size is a multiple of
        // the block size, as block 3 does for 1024 bytes in blocks of 512.
        if (datagram.size() >= HEADER_SIZE) {
            packet.block = wordAt(datagram, 2);
            // The payload holds no reference to the bytes it points at; the shared datagram kept
            // beside it does, and Receiver holds on to that one.
            packet.payload = QByteArray::fromRawData(datagram.constData() + HEADER_SIZE, datagram.size() - HEADER_SIZE);
            packet.datagram = datagram;
            packet.wellFormed = true;
        }
        break;
    case ACK:
        if (datagram.size() >= HEADER_SIZE) {
            packet.block = wordAt(datagram, 2);
            packet.wellFormed = true;
        }
        break;
    case ERROR:
        if (datagram.size() >= HEADER_SIZE) {
            packet.errorCode = wordAt(datagram, 2);
            int offset = HEADER_SIZE;
            packet.errorText = QString::fromUtf8(field(datagram, offset));
            packet.wellFormed = true;
        }
        break;
    case OACK:
        packet.options = optionsFrom(datagram, 2);
        packet.wellFormed = true;
        break;
    default:
        break;
    }
    return packet;
}

QByteArray Packet::request(std::uint16_t opcode, const QByteArray &fileName, const QByteArray &mode,
                           const QVector<Option> &options)
{
    QByteArray bytes;
    appendWord(bytes, opcode);
    // Neither text may contain a zero byte, or the reader would split it into two fields.
    bytes.append(fileName).append('\0').append(mode).append('\0');
    for (const Option &option : options)
        bytes.append(option.name).append('\0').append(option.value).append('\0');
    return bytes;
}

QByteArray Packet::data(std::uint16_t block, const char *payload, int size)
{
    QByteArray bytes;
    startData(bytes, block, size);
    std::copy_n(payload, size, bytes.data() + HEADER_SIZE);
    return bytes;
}

void Packet::startData(QByteArray &packet, std::uint16_t block, int size)
{
    // Bytes behind the header are not cleared: the caller fills all `size` of them or shrinks the
    // packet, as Sender does after a short read.
    packet.resize(HEADER_SIZE + size);
    qToBigEndian<std::uint16_t>(DATA, packet.data());
    qToBigEndian<std::uint16_t>(block, packet.data() + 2);
}

QByteArray Packet::ack(std::uint16_t block)
{
    QByteArray bytes;
    appendWord(bytes, ACK);
    appendWord(bytes, block);
    return bytes;
}

QByteArray Packet::error(std::uint16_t code, const QString &text)
{
    QByteArray bytes;
    appendWord(bytes, ERROR);
    appendWord(bytes, code);
    // A zero byte inside the text would end it early on the wire.
    bytes.append(text.toUtf8().replace('\0', ' ')).append('\0');
    return bytes;
}

QByteArray Packet::optionAck(const QVector<Option> &options)
{
    QByteArray bytes;
    appendWord(bytes, OACK);
    for (const Option &option : options)
        bytes.append(option.name).append('\0').append(option.value).append('\0');
    return bytes;
}

std::optional<QByteArray> Packet::option(const QByteArray &name) const
{
    for (const Option &each : options) {
        if (each.name.compare(name, Qt::CaseInsensitive) == 0)
            return each.value;
    }
    return std::nullopt;
}

std::optional<int> Packet::decimal(const QByteArray &text)
{
    // Nine digits reach at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow. Leading zeros count towards the nine.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace Tftp
