/*
 * Builds the strip of menu buttons at the top of a TFTP window. The window supplies its own first
 * menu, helpMenu() makes the second from the window's standard actions, and build() puts both
 * behind buttons. Everything created here has a Qt parent, so it goes away with the window.
 */
#include "TftpControlBar.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

#include "ToolWindow.h"

namespace TftpControlBar {

namespace {

QToolButton *menuButton(const char *name, const QString &caption, QMenu *menu, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    // No mnemonic: the main window's menu bar owns the Alt keys.
    button->setText(caption);
    button->setAutoRaise(true);
    // Without focus on click, opening a menu does not take the focus out of an edit field and so
    // end its editing.
    button->setFocusPolicy(Qt::NoFocus);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setStyleSheet("QToolButton::menu-indicator { image: none; }");
    // The button does not take ownership of the menu, which therefore needs a parent of its own.
    button->setMenu(menu);
    return button;
}

} // namespace

QMenu *helpMenu(ToolWindow &window)
{
    auto *HelpMenu = new QMenu(&window);
    HelpMenu->setObjectName("HelpMenu");
    HelpMenu->addAction(window.makeContentsAction());
    HelpMenu->addAction(window.makeAboutAction());
    HelpMenu->addSeparator();
    QAction *web = window.makeWebPageAction("&Visit Corvane FTP Suite Web Site");
    web->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    HelpMenu->addAction(web);
    return HelpMenu;
}

QFrame *build(ToolWindow &window, QMenu *tftpMenu, QMenu *helpMenu, QHBoxLayout **row)
{
    auto *ControlBar1 = new QFrame(&window);
    ControlBar1->setObjectName("ControlBar1");
    ControlBar1->setFrameShape(QFrame::StyledPanel);
    auto *bar = new QHBoxLayout(ControlBar1);
    bar->setContentsMargins(2, 1, 2, 1);
    auto *MenuPanel = new QWidget(ControlBar1);
    MenuPanel->setObjectName("MenuPanel");
    auto *menus = new QHBoxLayout(MenuPanel);
    menus->setContentsMargins(0, 0, 0, 0);
    menus->setSpacing(0);
    menus->addWidget(menuButton("TFTPB", "TFTP", tftpMenu, MenuPanel));
    menus->addWidget(menuButton("HelpTB", "Help", helpMenu, MenuPanel));
    bar->addWidget(MenuPanel);
    // A caller that takes the layout gets it without the stretch, so its buttons follow the menus
    // directly; otherwise the stretch keeps the menus at the left.
    if (row)
        *row = bar;
    else
        bar->addStretch();
    return ControlBar1;
}

} // namespace TftpControlBar
