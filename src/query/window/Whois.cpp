#include "Whois.h"

#include "Optionswhois.h"
#include "Whoissiteman.h"

TWhoisfrm::TWhoisfrm(QWidget *parent) : QueryWindow(QueryConfig::whois(), parent) {}

TSitefrm *TWhoisfrm::makeSiteManager()
{
    return new Twhoissitemanfrm(this);
}

QuickQueryDialog *TWhoisfrm::makeQuickDialog()
{
    return new Tquickwhois(this);
}
