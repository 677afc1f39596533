#include "fingersiteman.h"

TFingerSitemanfrm::TFingerSitemanfrm(QWidget *owner) : TSitefrm(SiteProfile::finger(), owner)
{
}
