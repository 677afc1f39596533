#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QVector>

namespace Tftp {

// One TFTP datagram, decoded, and the builders of every packet kind (RFC 1350, options of RFC 2347).
// All 16-bit fields are big-endian on the wire. Decoding never fails: a datagram too short for its
// kind, or of an unknown opcode, comes back with `wellFormed` false and the peer's cores treat it as
// an unexpected operation.
class Packet {
public:
    struct Option {
        QByteArray name;
        QByteArray value;
        bool operator==(const Option &other) const { return name == other.name && value == other.value; }
    };

    // `datagram` must outlive the packet: the payload of a DATA packet refers into it, uncopied.
    static Packet parse(const QByteArray &datagram);

    static QByteArray request(std::uint16_t opcode, const QByteArray &fileName, const QByteArray &mode,
                              const QVector<Option> &options);
    static QByteArray data(std::uint16_t block, const char *payload, int size);
    // Makes `packet` the header of DATA `block` with room for `size` payload bytes behind it, in the
    // storage it already has (a sender fills one buffer block after block).
    static void startData(QByteArray &packet, std::uint16_t block, int size);
    static QByteArray ack(std::uint16_t block);
    static QByteArray error(std::uint16_t code, const QString &text);
    static QByteArray optionAck(const QVector<Option> &options);

    // The value of the first option named `name`, without regard to letter case.
    std::optional<QByteArray> option(const QByteArray &name) const;
    // A strict decimal number (digits only, within int), as option values are written.
    static std::optional<int> decimal(const QByteArray &text);

    std::uint16_t opcode = 0;
    bool wellFormed = false;
    std::uint16_t block = 0;     // DATA, ACK
    QByteArray payload;          // DATA
    QByteArray datagram;         // DATA: the datagram itself, shared, so a core may keep the payload uncopied
    std::uint16_t errorCode = 0; // ERROR
    QString errorText;           // ERROR
    QByteArray fileName;         // RRQ, WRQ
    QByteArray mode;             // RRQ, WRQ
    QVector<Option> options;     // RRQ, WRQ, OACK: in the order sent
};

} // namespace Tftp
