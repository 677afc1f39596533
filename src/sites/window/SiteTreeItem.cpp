#include "SiteTreeItem.h"

#include <QCollator>
#include <QLocale>

SiteTreeItem::SiteTreeItem(const TSiteRec &site)
{
    setSite(site);
}

void SiteTreeItem::setSite(const TSiteRec &site)
{
    m_site = site;
    setText(0, site.Name);
    setIcon(0, site.IsFolder ? SiteImages::folderIcon() : SiteImages::siteIcon());
}

bool SiteTreeItem::operator<(const QTreeWidgetItem &other) const
{
    return compareCaptions(text(0), other.text(0)) < 0;
}

int SiteTreeItem::compareCaptions(const QString &a, const QString &b)
{
    // One collator per locale: building one per comparison would be slow.
    static QCollator collator;
    static QString locale;
    const QLocale current;
    if (locale != current.name() || collator.locale() != current) {
        collator = QCollator(current);
        collator.setCaseSensitivity(Qt::CaseSensitive);
        locale = current.name();
    }
    return collator.compare(a, b);
}
