#pragma once

#include <optional>

#include <QByteArray>
#include <QList>

#include "FtpPlace.h"

// Drag and drop within one FTP window: what a drag carries (the places of the tree's node or of
// the list's rows, taken when it starts, under the window's own MIME type) and what a drop of it
// copies where. Every copy goes to FtpCopier, which copies each place by its own kind: a tree
// folder is always a folder, whichever side it is dropped on.
namespace FtpDrop {

inline constexpr const char *MIME_TYPE = "application/x-corvane-ftp-places";

enum class Source : quint8 { Tree, List };

struct Payload {
    quint64 window = 0; // the FTP window the drag started in; no other window takes it
    Source source = Source::List;
    QList<FtpPlace> places; // the tree's folder, or the list's selected rows in list order
};

QByteArray encode(const Payload &payload);
// Nothing for bytes that are not a whole payload.
std::optional<Payload> decode(const QByteArray &bytes);
// The window a payload comes from, read from its head alone (every move of a drag asks); 0 for
// bytes that are no payload.
quint64 windowOf(const QByteArray &bytes);

// The copies of one drop: each source into the destination folder, in order. `alert`: there was
// nothing to drop on; the alert sounds and nothing is copied.
struct Plan {
    QList<FtpPlace> sources;
    FtpPlace destinationFolder;
    bool alert = false;
};

// ListDragDrop, on the list showing `folder`: on the folder row `targetRow` (a folder place), or
// on the list's empty part. Rows dropped on their own list need a folder row, and the row is not
// copied into itself. A file row takes nothing.
Plan onList(const Payload &drag, const FtpPlace &folder, const std::optional<FtpPlace> &targetRow);
// TreeDragDrop: on the folder of a node, or on no node.
Plan onTree(const Payload &drag, const std::optional<FtpPlace> &targetNode);

} // namespace FtpDrop
