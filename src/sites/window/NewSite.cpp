/*
 * Builds a small dialog that asks whether a new node is to be a folder or a site. Item 0 is the
 * folder and item 1, chosen at the start, the site; setTexts() may relabel them but must keep that
 * order, since folderChosen() looks at the index alone.
 */
#include "NewSite.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "RadioGroup.h"

TNewSitefrm::TNewSitefrm(QWidget *owner) : QDialog(owner)
{
    setWindowTitle("New FTP Site");
    m_rg = new RadioGroup("&New FTP Site", {"Create a New &Folder", "Create a New &Site"}, this);
    m_rg->setObjectName("rg");
    m_rg->setItemIndex(1);
    m_button1 = new QPushButton("&OK", this);
    m_button1->setObjectName("Button1");
    m_button1->setDefault(true);
    connect(m_button1, &QPushButton::clicked, this, &TNewSitefrm::Button1Click);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_button1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_rg);
    layout->addLayout(buttons);
    // Ties the dialog to its layout's size hint, so it follows longer texts from setTexts() and
    // the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_rg->setMinimumWidth(220);
    m_rg->button(1)->setFocus();
}

void TNewSitefrm::setTexts(const QString &caption, const QString &groupCaption, const QString &folderItem,
                           const QString &siteItem)
{
    setWindowTitle(caption);
    m_rg->setTitle(groupCaption);
    m_rg->setItems({folderItem, siteItem});
}

bool TNewSitefrm::folderChosen() const
{
    return m_rg->itemIndex() == 0;
}

void TNewSitefrm::Button1Click()
{
    accept();
}
