/*
 * Packs the places of a drag into bytes, unpacks them again, and turns a drop into a plan of
 * sources and one destination folder. encode and decode must keep the same field order, and
 * windowOf reads just the first two fields of it. onList and onTree copy nothing themselves: a
 * plan without sources means no copy, and its alert flag tells a drop on nothing from a drop
 * quietly ignored.
 */
#include "FtpDrop.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr quint32 MAGIC = 0x43465044; // "CFPD"
constexpr qint32 MAX_PLACES = 1'000'000;

FtpDrop::Plan nothingToDropOn()
{
    FtpDrop::Plan plan;
    plan.alert = true;
    return plan;
}

bool samePlace(const FtpPlace &a, const FtpPlace &b)
{
    return a.socket == b.socket && a.path == b.path;
}

} // namespace

QByteArray FtpDrop::encode(const Payload &payload)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << MAGIC << payload.window << quint8(payload.source) << qint32(payload.places.size());
    for (const FtpPlace &place : payload.places)
        out << qint32(place.socket) << place.address << place.path;
    return bytes;
}

std::optional<FtpDrop::Payload> FtpDrop::decode(const QByteArray &bytes)
{
    QDataStream in(bytes);
    quint32 magic = 0;
    quint8 source = 0;
    qint32 count = 0;
    Payload payload;
    in >> magic >> payload.window >> source >> count;
    // The source byte is checked before it is cast, so Source never holds a value outside its two
    // enumerators.
    if (in.status() != QDataStream::Ok || magic != MAGIC || source > quint8(Source::List) || count < 0
        || count > MAX_PLACES)
        return std::nullopt;
    payload.source = Source(source);
    // A count larger than the bytes can fill ends at the first failed read, not after count
    // rounds.
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        FtpPlace place;
        qint32 socket = -1;
        in >> socket >> place.address >> place.path;
        place.socket = socket;
        payload.places << place;
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return payload;
}

quint64 FtpDrop::windowOf(const QByteArray &bytes)
{
    QDataStream in(bytes);
    quint32 magic = 0;
    quint64 window = 0;
    in >> magic >> window;
    return in.status() == QDataStream::Ok && magic == MAGIC ? window : 0;
}

FtpDrop::Plan FtpDrop::onList(const Payload &drag, const FtpPlace &folder, const std::optional<FtpPlace> &targetRow)
{
    if (targetRow && !targetRow->isFolder())
        return {}; // a file row takes no drop
    if (!targetRow && folder.path.isEmpty())
        return nothingToDropOn(); // the list shows no folder
    Plan plan;
    plan.destinationFolder = targetRow ? *targetRow : folder;
    if (drag.source == Source::Tree) {
        plan.sources = drag.places;
        return plan;
    }
    if (!targetRow)
        return nothingToDropOn(); // rows onto the folder they are in
    // The target folder may be among the dragged rows: dragging a, b and c onto b leaves a and c.
    // Dragging b alone onto itself leaves no source and no alert.
    for (const FtpPlace &row : drag.places) {
        if (!samePlace(row, *targetRow))
            plan.sources << row;
    }
    return plan;
}

FtpDrop::Plan FtpDrop::onTree(const Payload &drag, const std::optional<FtpPlace> &targetNode)
{
    if (!targetNode)
        return nothingToDropOn();
    Plan plan;
    plan.destinationFolder = *targetNode;
    plan.sources = drag.places;
    return plan;
}
