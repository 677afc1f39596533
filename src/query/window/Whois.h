#pragma once

#include "QueryWindow.h"

// The Whois window: QueryWindow in its Whois configuration, with the Whois site manager and quick dialog.
class TWhoisfrm : public QueryWindow {
    Q_OBJECT

public:
    explicit TWhoisfrm(QWidget *parent = nullptr);

    void SetWhoisPort1Click() { setPortClick(); }

protected:
    TSitefrm *makeSiteManager() override;
    QuickQueryDialog *makeQuickDialog() override;
};
