/*
 * Builds echo requests and turns the answers into one Parsed form, whatever shape they arrive in.
 * parseIpDatagram strips the IP header and hands the rest to parseIcmpMessage; parseError fills
 * the same fields from a request quoted without its IP header. answers() then compares those
 * fields with the request that was sent. The functions keep no state, and the byte readers expect
 * callers to have checked the length.
 */
#include "IcmpPacket.h"

namespace {

quint8 byteAt(const QByteArray &data, int offset)
{
    return quint8(data.at(offset));
}

// Addresses are read high byte first, unlike the words below: 0A 00 00 01 gives 0x0A000001, which
// dotted() shows as 10.0.0.1.
quint32 addressAt(const QByteArray &data, int offset)
{
    return (quint32(byteAt(data, offset)) << 24) | (quint32(byteAt(data, offset + 1)) << 16)
        | (quint32(byteAt(data, offset + 2)) << 8) | quint32(byteAt(data, offset + 3));
}

// The IP header length the first byte gives, 0 when it is below the 20 bytes every IPv4 header has
// (a hostile or damaged datagram): nothing of such a header may be read.
int headerLength(const QByteArray &datagram)
{
    if (datagram.isEmpty())
        return 0;
    // The low four bits count 32-bit words: 0x45 gives 5 * 4 = 20, 0x44 gives 16 and is refused.
    // The largest possible result is 60.
    const int length = (byteAt(datagram, 0) & 0x0F) * 4;
    return length >= IcmpPacket::IP_HEADER_SIZE ? length : 0;
}

IcmpPacket::Parsed failed(const char *why)
{
    IcmpPacket::Parsed parsed;
    parsed.error = QString::fromLatin1(why);
    return parsed;
}

const char *const TOO_SHORT = "Not enough bytes received";
const char *const NON_ECHO = "Non-echo type response received";

} // namespace

// Adds the words in 32 bits and folds the carries back in at the end. The casts to quint8 matter
// where char is signed: a byte of 0x80 or more would be added as a negative number.
quint16 IcmpPacket::checksum(const char *data, int size)
{
    quint32 sum = 0;
    int i = 0;
    for (; i + 1 < size; i += 2)
        sum += quint32(quint8(data[i])) | (quint32(quint8(data[i + 1])) << 8);
    // An odd last byte counts as the low half of a word whose high half is zero: 01 02 03 sums to
    // 0x0201 + 0x03 = 0x0204, checksum 0xFDFB.
    if (i < size)
        sum += quint8(data[i]);
    sum = (sum >> 16) + (sum & 0xFFFF);
    // The first fold can carry again: 0x1FFFF becomes 0x10000, and this step brings the 1 back
    // down.
    sum += sum >> 16;
    return quint16(~sum & 0xFFFF);
}

// F4 01 reads as 0x01F4 = 500. Both offset and offset + 1 must lie inside data.
quint16 IcmpPacket::readWord(const QByteArray &data, int offset)
{
    return quint16(byteAt(data, offset) | (byteAt(data, offset + 1) << 8));
}

quint32 IcmpPacket::readLong(const QByteArray &data, int offset)
{
    return quint32(readWord(data, offset)) | (quint32(readWord(data, offset + 2)) << 16);
}

// Layout: type at 0, code 0 at 1, checksum at 2, identifier at 4, sequence at 6, time stamp at 8
// to 11, zeros up to 19, then filler. The stamp is stored low word first, so readLong(request, 8)
// gives it back.
QByteArray IcmpPacket::buildRequest(quint16 identifier, quint16 sequence, quint32 stampMs)
{
    QByteArray request(REQUEST_SIZE, '\0');
    auto put16 = [&](int at, quint16 v) {
        request[at] = char(v & 0xFF);
        request[at + 1] = char(v >> 8);
    };
    request[0] = char(EchoRequest);
    put16(4, identifier);
    put16(6, sequence);
    put16(8, quint16(stampMs & 0xFFFF));
    put16(10, quint16(stampMs >> 16));
    for (int i = 20; i < REQUEST_SIZE; ++i)
        request[i] = 'E';
    // Comes last because the sum covers the whole request, and its own field must still be zero
    // while it is computed.
    put16(2, checksum(request.constData(), REQUEST_SIZE));
    return request;
}

// For a type outside the list, known becomes false and the returned kind has no meaning of its
// own; callers test known first.
ReplyKind IcmpPacket::kindOf(quint8 type, bool *known)
{
    *known = true;
    switch (type) {
    case EchoReply:
    case EchoRequest: return ReplyKind::Echo;
    case Unreachable: return ReplyKind::Unreachable;
    case TimeExceeded: return ReplyKind::TtlExceeded;
    default: *known = false; return ReplyKind::Error;
    }
}

IcmpPacket::Parsed IcmpPacket::parseIpDatagram(const QByteArray &datagram)
{
    const int h = headerLength(datagram);
    // Besides the IP header, the 8 bytes of an ICMP header must be there. The check also covers
    // the reads at offsets 8 (time-to-live) and 12 (source address).
    if (h == 0 || h + 8 > datagram.size())
        return failed(TOO_SHORT);
    Parsed parsed = parseIcmpMessage(datagram.mid(h), addressAt(datagram, 12), byteAt(datagram, 8));
    // Replaces the count parseIcmpMessage worked out with a fixed 20-byte header; a header with
    // options is longer.
    parsed.byteCount = datagram.size();
    return parsed;
}

IcmpPacket::Parsed IcmpPacket::parseIcmpMessage(const QByteArray &message, quint32 source, int ttl)
{
    const int n = message.size();
    if (n < 8)
        return failed(TOO_SHORT);
    Parsed parsed;
    parsed.type = byteAt(message, 0);
    bool known = false;
    parsed.kind = kindOf(parsed.type, &known);
    if (!known)
        return failed(NON_ECHO);
    parsed.ok = true;
    // A bare message arrives without its IP header; adding it makes a 52-byte reply count as 72,
    // as it would from a raw socket.
    parsed.byteCount = n + IP_HEADER_SIZE;
    parsed.source = source;
    parsed.ttl = ttl;
    if (parsed.kind == ReplyKind::Echo) {
        parsed.requestType = parsed.type;
        parsed.identifier = readWord(message, 4);
        parsed.sequence = readWord(message, 6);
        // The host that echoes is the one that was asked, so source and target are the same here.
        parsed.target = source;
        parsed.quotedProtocolIcmp = true;
        return parsed;
    }
    // Time exceeded and unreachable quote the failed datagram's IP header and at least 8 bytes of
    // its payload (RFC 792): that tells which request they answer.
    if (n < 8 + 20)
        return parsed;
    // The length test above leaves at least 20 bytes here, enough for the protocol at 9 and the
    // destination at 16 to 19.
    const QByteArray quoted = message.mid(8);
    const int qh = headerLength(quoted);
    parsed.quotedProtocolIcmp = byteAt(quoted, 9) == 1;
    parsed.target = addressAt(quoted, 16);
    // If the quoted header is damaged or the rest too short, requestType stays 0. answers() wants
    // EchoRequest for an error, so such a message matches no request.
    if (qh != 0 && qh + 8 <= quoted.size()) {
        parsed.requestType = byteAt(quoted, qh);
        parsed.identifier = readWord(quoted, qh + 4);
        parsed.sequence = readWord(quoted, qh + 6);
    }
    return parsed;
}

// quotedRequest begins with the ICMP header itself, so type, identifier and sequence sit at 0, 4
// and 6. An echo type is refused because it reports no error.
IcmpPacket::Parsed IcmpPacket::parseError(quint8 errorType, const QByteArray &quotedRequest, quint32 sender,
                                          quint32 destination, int ttl)
{
    Parsed parsed;
    parsed.type = errorType;
    bool known = false;
    parsed.kind = kindOf(errorType, &known);
    if (!known || parsed.kind == ReplyKind::Echo)
        return failed(NON_ECHO);
    if (quotedRequest.size() < 8)
        return failed(TOO_SHORT);
    parsed.ok = true;
    // The error's own IP and ICMP headers, then the failed request's IP header and what was quoted.
    parsed.byteCount = IP_HEADER_SIZE + 8 + IP_HEADER_SIZE + quotedRequest.size();
    parsed.source = sender;
    parsed.ttl = ttl;
    parsed.requestType = byteAt(quotedRequest, 0);
    parsed.identifier = readWord(quotedRequest, 4);
    parsed.sequence = readWord(quotedRequest, 6);
    parsed.target = destination;
    parsed.quotedProtocolIcmp = true;
    return parsed;
}

// Sequence, target and protocol must match in every case, the identifier only when the caller asks
// for it. An error counts when it quotes an echo request; an unreadable quote fails on its empty
// fields.
bool IcmpPacket::answers(const Parsed &parsed, quint16 identifier, quint16 sequence, quint32 target,
                         bool checkIdentifier)
{
    if (!parsed.ok || parsed.sequence != sequence || parsed.target != target || !parsed.quotedProtocolIcmp)
        return false;
    if (checkIdentifier && parsed.identifier != identifier)
        return false;
    if (parsed.kind == ReplyKind::Echo)
        return parsed.type == EchoReply;
    return parsed.requestType == EchoRequest;
}

QString IcmpPacket::dotted(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}
