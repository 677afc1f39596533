/*
 * Paints the pictures of the site tree in code, so they can be made at any size. picture() scales
 * the painter and hands over to drawSite() or drawFolder(); the two icon methods pair a normal
 * picture with a selected one, and decoration() combines two pictures into one.
 */
#include "SiteImages.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Shapes are drawn on a 16-unit grid and scaled to the size asked for.
void drawSite(QPainter &p, bool highlighted)
{
    p.setPen(QPen(Qt::black, 0.8));
    // the pages behind the computer
    p.setBrush(highlighted ? QColor(255, 255, 160) : Qt::white);
    // Later shapes cover earlier ones, so the pages must come before the monitor, which hides
    // their lower left part. The half-unit edges leave room for the 0.8 pen: 15.5 plus 0.4 stays
    // inside the 16 units.
    p.drawRect(QRectF(8.5, 0.5, 7, 9));
    p.drawLine(QPointF(10, 3), QPointF(14, 3));
    p.drawLine(QPointF(10, 5), QPointF(14, 5));
    // the monitor and its stand
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(QRectF(0.5, 4.5, 11, 8));
    p.setBrush(highlighted ? QColor(0, 255, 255) : QColor(0, 128, 128));
    p.drawRect(QRectF(2, 6, 8, 5));
    p.setBrush(QColor(128, 128, 128));
    p.drawRect(QRectF(3.5, 12.5, 5, 1.5));
    p.drawRect(QRectF(1.5, 14, 9, 1.5));
}

void drawFolder(QPainter &p, bool open)
{
    p.setPen(QPen(QColor(128, 96, 0), 0.8));
    p.setBrush(QColor(230, 190, 60));
    QPainterPath back;
    back.moveTo(0.5, 3.5);
    back.lineTo(5.5, 3.5);
    back.lineTo(6.5, 4.5);
    back.lineTo(14.5, 4.5);
    back.lineTo(14.5, 13.5);
    back.lineTo(0.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(255, 225, 110));
    if (open) {
        QPainterPath flap;
        flap.moveTo(3.0, 7.0);
        flap.lineTo(15.5, 7.0);
        flap.lineTo(13.0, 13.5);
        flap.lineTo(0.5, 13.5);
        flap.closeSubpath();
        p.drawPath(flap);
    } else {
        p.drawRect(QRectF(0.5, 6.0, 14, 7.5));
    }
}

} // namespace

QPixmap SiteImages::picture(Picture which, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Pen widths scale along with the shapes: at size 32 the factor is 2 and a 0.8 line becomes
    // 1.6 pixels wide.
    p.scale(size / 16.0, size / 16.0);
    if (which == Site || which == SelectedSite)
        drawSite(p, which == SelectedSite);
    else
        drawFolder(p, which == OpenFolder);
    return pixmap;
}

QIcon SiteImages::siteIcon()
{
    QIcon icon;
    icon.addPixmap(picture(Site), QIcon::Normal);
    icon.addPixmap(picture(SelectedSite), QIcon::Selected);
    return icon;
}

QIcon SiteImages::folderIcon()
{
    QIcon icon;
    icon.addPixmap(picture(Folder), QIcon::Normal);
    // The open folder goes with the selected state of the item, not with its being expanded.
    icon.addPixmap(picture(OpenFolder), QIcon::Selected);
    return icon;
}

QPixmap SiteImages::decoration()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Both pictures just reach the edges of the 32-pixel square (12 + 20 and 10 + 22); the site is
    // drawn second and so lies over the folder where they overlap.
    p.drawPixmap(12, 0, picture(Folder, 20));
    p.drawPixmap(0, 10, picture(Site, 22));
    return pixmap;
}
