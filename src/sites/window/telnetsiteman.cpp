/*
 * Sets up the shared site form with the Telnet profile.
 */
#include "telnetsiteman.h"

TTelnetSitefrm::TTelnetSitefrm(QWidget *owner) : TSitefrm(SiteProfile::telnet(), owner)
{
}
