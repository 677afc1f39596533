#pragma once

#include <QDialog>

class QPushButton;
class RadioGroup;

// The chooser every site manager shows on New: a folder or a site. Site managers other than the FTP
// one put their own texts in before showing it. It has no cancel button; however it is closed, the
// chosen item counts.
class TNewSitefrm : public QDialog {
    Q_OBJECT
public:
    explicit TNewSitefrm(QWidget *owner = nullptr);

    RadioGroup *rg() const { return m_rg; }
    QPushButton *Button1() const { return m_button1; }

    void setTexts(const QString &caption, const QString &groupCaption, const QString &folderItem,
                  const QString &siteItem);
    bool folderChosen() const; // item 0

private:
    void Button1Click();

    RadioGroup *m_rg = nullptr;
    QPushButton *m_button1 = nullptr;
};
