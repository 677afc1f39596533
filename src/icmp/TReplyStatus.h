#pragma once

#include <QString>

// Kind of one ICMP exchange's outcome. The engine never reports Error itself; the windows still give
// it a text of its own.
enum class ReplyKind : quint8 { Echo = 0, Error = 1, TimedOut = 2, Unreachable = 3, TtlExceeded = 4 };

// What one ping exchange gave, as the engine hands it to its OnReply handler.
struct TReplyStatus {
    qint32 ByteCount = 0;                       // bytes received, IP header included; 0 on time-out
    QString SourceAddress = QStringLiteral("0.0.0.0");
    quint8 IcmpType = 0;
    quint16 Sequence = 0;
    quint32 RoundTripMs = 0;
    quint8 ReplyTtl = 0;
    ReplyKind Status = ReplyKind::TimedOut;
};
