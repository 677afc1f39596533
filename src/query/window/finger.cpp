#include "finger.h"

#include "OptionsFinger.h"
#include "fingersiteman.h"

TFingerfrm::TFingerfrm(QWidget *parent) : QueryWindow(QueryConfig::finger(), parent) {}

TSitefrm *TFingerfrm::makeSiteManager()
{
    return new TFingerSitemanfrm(this);
}

QuickQueryDialog *TFingerfrm::makeQuickDialog()
{
    return new TQuickFinger(this);
}
