#include "pingsiteman.h"

TPingSitemanfrm::TPingSitemanfrm(QWidget *owner) : TSitefrm(SiteProfile::ping(), owner)
{
}
