#pragma once

#include <QTreeWidgetItem>

#include "SiteImages.h"
#include "TSiteRec.h"

// A node of a site manager's tree: it owns its record, so the record goes with the node however the
// node is removed. The picture index tells a folder (2) from a site (0), as the file's folder flag does.
// Siblings sort by caption with the locale's case-sensitive collation.
class SiteTreeItem : public QTreeWidgetItem {
public:
    explicit SiteTreeItem(const TSiteRec &site);

    const TSiteRec &site() const { return m_site; }
    void setSite(const TSiteRec &site); // caption and pictures follow the record

    int imageIndex() const { return m_site.IsFolder ? SiteImages::Folder : SiteImages::Site; }
    bool isFolder() const { return imageIndex() == SiteImages::Folder; }

    bool operator<(const QTreeWidgetItem &other) const override;

    // Locale-aware and case-sensitive, as the tree's sort: negative, zero or positive.
    static int compareCaptions(const QString &a, const QString &b);

private:
    TSiteRec m_site;
};
