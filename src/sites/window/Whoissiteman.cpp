#include "Whoissiteman.h"

Twhoissitemanfrm::Twhoissitemanfrm(QWidget *owner) : TSitefrm(SiteProfile::whois(), owner)
{
}
