#pragma once

#include <QIcon>
#include <QPixmap>

// The pictures of the site managers, drawn in code: the tree's four 16 x 16 pictures (a site, the
// same site highlighted while selected, a closed folder, an open folder shown while selected) and
// the larger decoration beside the name field.
class SiteImages {
public:
    enum Picture { Site = 0, SelectedSite = 1, Folder = 2, OpenFolder = 3 };

    static QPixmap picture(Picture which, int size = 16);
    static QIcon siteIcon();   // Site, and SelectedSite while selected
    static QIcon folderIcon(); // Folder, and OpenFolder while selected
    static QPixmap decoration(); // 32 x 32
};
