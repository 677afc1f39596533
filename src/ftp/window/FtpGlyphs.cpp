/*
 * Maps a command to the picture its action carries: FtpUi::createActions asks once per command,
 * and the speed button then takes the icon from the action. Lettered pictures are drawn by
 * letters() and do not depend on the style.
 */
#include "FtpGlyphs.h"

#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include "StandardIcons.h"

namespace {

QIcon letters(const QString &text, const QColor &color)
{
    QPixmap pixmap(20, 20);
    // A new pixmap's pixels are undefined until filled, so without this the letters could sit on
    // garbage.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = painter.font();
    font.setBold(true);
    // Up to two characters ("A", "Au", "::") get 11-pixel type; three ("Cut", "Pst") drop to 8 to
    // fit the 20-pixel square.
    font.setPixelSize(text.size() > 2 ? 8 : 11);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, text);
    return QIcon(pixmap);
}

} // namespace

QIcon FtpGlyphs::icon(FtpCommand command, const QStyle *style)
{
    using C = FtpCommand;
    const QColor navy(0, 0, 128);
    switch (command) {
    case C::SiteManager: return StandardIcons::icon(style, QStyle::SP_DriveNetIcon);
    case C::QuickConnection: return StandardIcons::icon(style, QStyle::SP_CommandLink);
    case C::BreakConnection: return StandardIcons::icon(style, QStyle::SP_DialogCloseButton);
    case C::Abort: return StandardIcons::icon(style, QStyle::SP_BrowserStop);
    case C::SystemProperties: return StandardIcons::icon(style, QStyle::SP_ComputerIcon);
    case C::AsciiMode: return letters("A", navy);
    case C::BinaryMode: return letters("B", navy);
    case C::AutoMode: return letters("Au", navy);
    case C::MoveUp: return StandardIcons::icon(style, QStyle::SP_FileDialogToParent);
    case C::NewFolder: return StandardIcons::icon(style, QStyle::SP_FileDialogNewFolder);
    case C::Refresh: return StandardIcons::icon(style, QStyle::SP_BrowserReload);
    case C::Cut: return letters("Cut", navy);
    case C::Copy: return letters("Cpy", navy);
    case C::Paste: return letters("Pst", navy);
    case C::SelectAll: return letters("All", navy);
    case C::InvertSelection: return letters("Inv", navy);
    case C::Delete: return StandardIcons::icon(style, QStyle::SP_TrashIcon);
    case C::Rename: return letters("Ren", navy);
    case C::Search: return letters("?", navy);
    case C::LargeIcons: return StandardIcons::icon(style, QStyle::SP_FileDialogContentsView);
    case C::SmallIcons: return letters("::", navy);
    case C::ListView: return StandardIcons::icon(style, QStyle::SP_FileDialogListView);
    case C::ReportView: return StandardIcons::icon(style, QStyle::SP_FileDialogDetailedView);
    case C::Grid: return letters("#", navy);
    case C::UploadToMultipleHosts: return StandardIcons::icon(style, QStyle::SP_ArrowUp);
    // A null icon for the commands with no speed button in FtpCommandTable, such as Execute or
    // Logout. The default also keeps the compiler from warning about an enumerator without a case,
    // so the picture of a new button has to be added by hand.
    default: return QIcon();
    }
}
