#pragma once

#include <QByteArray>
#include <QString>

#include "TReplyStatus.h"

// The ICMP echo codec (RFC 792): builds the 52-byte echo request and reads what comes back, in the
// three shapes the ICMP socket hands over (a raw IP datagram, a bare ICMP message from a datagram
// socket, or the quoted request of an error-queue entry). Multi-byte fields of the request are
// written little-endian, as the suite always did; an answering host echoes them unchanged.
class IcmpPacket {
public:
    static constexpr int REQUEST_SIZE = 52;
    static constexpr int IP_HEADER_SIZE = 20; // what the kernel strips from datagram-socket replies

    enum Type : quint8 { EchoReply = 0, Unreachable = 3, EchoRequest = 8, TimeExceeded = 11 };

    // RFC 1071 Internet checksum over 16-bit words read little-endian (the order does not change the
    // result), returned in the same order, ready to store at offset 2.
    static quint16 checksum(const char *data, int size);
    static quint16 readWord(const QByteArray &data, int offset); // little-endian
    static quint32 readLong(const QByteArray &data, int offset); // little-endian

    static QByteArray buildRequest(quint16 identifier, quint16 sequence, quint32 stampMs);

    // A message read apart. `ok` false means it is not an ICMP answer the engine understands; the
    // error says why ("Not enough bytes received", "Non-echo type response received").
    struct Parsed {
        bool ok = false;
        QString error;
        ReplyKind kind = ReplyKind::Error;
        quint8 type = 0;
        int byteCount = 0;
        quint32 source = 0;      // who sent it
        int ttl = 0;             // its IP time-to-live
        // The request it answers: for an echo the echoed fields, for an error the quoted request.
        quint8 requestType = 0;  // 0 for an echo reply (echoed), else the quoted type (8 for ours)
        quint16 identifier = 0;
        quint16 sequence = 0;
            quint32 target = 0;      // the address our request went to: echo source, or quoted destination
        bool quotedProtocolIcmp = false;
    };

    static Parsed parseIpDatagram(const QByteArray &datagram);
    static Parsed parseIcmpMessage(const QByteArray &message, quint32 source, int ttl);
    static Parsed parseError(quint8 errorType, const QByteArray &quotedRequest, quint32 sender,
                             quint32 destination, int ttl);

    // Whether a parsed message answers the request (identifier, sequence) sent to `target`. A copy of
    // an outgoing request (raw sockets see those on loopback) is never a reply.
    static bool answers(const Parsed &parsed, quint16 identifier, quint16 sequence, quint32 target,
                        bool checkIdentifier);

    static ReplyKind kindOf(quint8 type, bool *known);
    static QString dotted(quint32 address);
};
