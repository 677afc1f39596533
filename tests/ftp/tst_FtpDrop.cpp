/*
 * Checks how a drop is turned into copies, and how the dragged places travel as bytes. onList and
 * onTree take a payload and the place under the pointer and return a plan: the sources, the
 * destination folder, and whether to raise an alert. Nothing is copied and no connection is
 * opened, so the sockets and addresses here are mere values. encode and decode carry a payload
 * from one window to another, and windowOf reads just the window it came from.
 */
#include <gtest/gtest.h>

#include "FtpDrop.h"

namespace {

using FtpDrop::Source;

FtpPlace local(const QString &path)
{
    return FtpPlace {-1, QString(), path};
}

FtpPlace remote(const QString &path)
{
    return FtpPlace {5, "127.0.0.1", path};
}

// Shows the side and the path but neither socket nor address, so an address has to be compared
// separately.
std::string text(const FtpPlace &place)
{
    return (place.isRemote() ? "server:" : "local:") + place.path.toStdString();
}

std::string text(const QList<FtpPlace> &places)
{
    std::string joined;
    for (const FtpPlace &place : places)
        joined += text(place) + " ";
    return joined;
}

constexpr quint64 WINDOW = 0x1234;

} // namespace

// Every drop case of the window: the places dragged, where they land, and the copies made. Each
// source keeps its own kind: a tree folder is a folder on whichever side it is dropped.
TEST(FtpDrop, DropCases)
{
    // Says which function gets the drop; it is independent of Source, which says where the drag
    // began.
    enum class On { List, Tree };
    struct Case {
        const char *name;
        Source source;
        QList<FtpPlace> dragged;
        On on;
        FtpPlace folder;                 // the list's folder (drops on the list)
        // Empty when the pointer is over no row or node. A path without a closing "/" stands for a
        // file row.
        std::optional<FtpPlace> target;  // the folder row or node under the pointer
        QList<FtpPlace> copied;
        FtpPlace destination;
        bool alert;
    };
    const FtpPlace localShown = local("/home/u/");
    const FtpPlace remoteShown = remote("/pub/");
    const FtpPlace serverFolder = remote("/pub/src/");
    const FtpPlace localFolder = local("/home/u/docs/");
    // A tree folder dropped on the free part of a list goes into the folder shown, but rows
    // dropped there have nowhere new to go and raise the alert. A drop on a file row does nothing
    // and raises none. A row dropped on itself along with others is left out while the rest are
    // copied: a.txt and b.txt go into backup/.
    const Case CASES[] = {
        {"server folder on the local list", Source::Tree, {serverFolder}, On::List, localShown, {},
         {serverFolder}, localShown, false},
        {"local folder on the server's list", Source::Tree, {localFolder}, On::List, remoteShown, {},
         {localFolder}, remoteShown, false},
        {"server root on a local folder row", Source::Tree, {remote("/")}, On::List, localShown,
         local("/home/u/sub/"), {remote("/")}, local("/home/u/sub/"), false},
        {"local folder on a server folder row", Source::Tree, {localFolder}, On::List, remoteShown,
         remote("/pub/backup/"), {localFolder}, remote("/pub/backup/"), false},
        {"tree folder on the list of no folder", Source::Tree, {localFolder}, On::List, local(""), {}, {}, {}, true},
        {"rows on a folder row of their list, the row itself left out", Source::List,
         {remote("/pub/a.txt"), remote("/pub/backup/"), remote("/pub/b.txt")}, On::List, remoteShown,
         remote("/pub/backup/"), {remote("/pub/a.txt"), remote("/pub/b.txt")}, remote("/pub/backup/"), false},
        {"rows on the empty part of their list", Source::List, {local("/home/u/a.txt")}, On::List, localShown, {},
         {}, {}, true},
        {"rows on a file row", Source::List, {local("/home/u/a.txt")}, On::List, localShown,
         local("/home/u/b.txt"), {}, {}, false},
        {"node on a server node", Source::Tree, {localFolder}, On::Tree, {}, serverFolder, {localFolder},
         serverFolder, false},
        {"node on no node", Source::Tree, {localFolder}, On::Tree, {}, {}, {}, {}, true},
        {"three local files on a server node", Source::List,
         {local("/home/u/1"), local("/home/u/2"), local("/home/u/3/")}, On::Tree, {}, serverFolder,
         {local("/home/u/1"), local("/home/u/2"), local("/home/u/3/")}, serverFolder, false},
        {"rows on no node", Source::List, {remote("/pub/a.txt")}, On::Tree, {}, {}, {}, {}, true},
    };
    for (const Case &c : CASES) {
        const FtpDrop::Payload drag {WINDOW, c.source, c.dragged};
        // onList also needs the folder the list shows, for drops without a target; a tree has no
        // such folder, so onTree gets the target alone.
        const FtpDrop::Plan plan = c.on == On::List ? FtpDrop::onList(drag, c.folder, c.target)
                                                    : FtpDrop::onTree(drag, c.target);
        EXPECT_EQ(text(plan.sources), text(c.copied)) << c.name;
        EXPECT_EQ(plan.alert, c.alert) << c.name;
        // A plan without sources makes no copy, so its destination is not looked at.
        if (!c.copied.isEmpty()) {
            EXPECT_EQ(text(plan.destinationFolder), text(c.destination)) << c.name;
            EXPECT_EQ(plan.destinationFolder.address, c.destination.address) << c.name;
        }
    }
}

TEST(FtpDrop, PayloadRoundTripAndDamage)
{
    const FtpDrop::Payload payload {WINDOW, Source::List,
                                    {remote("/pub/ä b\n/"), local("/home/u/x.txt"), FtpPlace {9, "10.0.0.1", "/"}}};
    const QByteArray bytes = FtpDrop::encode(payload);
    const std::optional<FtpDrop::Payload> back = FtpDrop::decode(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->window, WINDOW);
    EXPECT_EQ(back->source, Source::List);
    EXPECT_EQ(text(back->places), text(payload.places));
    EXPECT_EQ(back->places[2].socket, 9);
    EXPECT_EQ(back->places[2].address, "10.0.0.1");
    EXPECT_EQ(FtpDrop::windowOf(bytes), WINDOW);

    // One byte too few and one too many are both refused: the bytes must be exactly one payload.
    for (const QByteArray &damaged : {bytes.chopped(1), bytes + "x", QByteArray("text/plain"), QByteArray()}) {
        EXPECT_FALSE(FtpDrop::decode(damaged)) << damaged.toHex().toStdString();
    }
    // 0 means that the bytes name no window, so it cannot serve as the number of a real one.
    EXPECT_EQ(FtpDrop::windowOf("text/plain"), 0u);
    EXPECT_EQ(FtpDrop::windowOf(QByteArray()), 0u);
}
