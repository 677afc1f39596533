#pragma once

class QFrame;
class QHBoxLayout;
class QMenu;
class ToolWindow;

// The bar both TFTP windows carry at their top: the "TFTP" and "Help" menu buttons in MenuPanel,
// and room after them for a window's own buttons.
namespace TftpControlBar {

// "&Contents" (F1), "&About...", a separator and "&Visit Corvane FTP Suite Web Site" (Ctrl+W).
QMenu *helpMenu(ToolWindow &window);
// ControlBar1 with MenuPanel; `row` (when given) receives the bar's layout for more buttons.
QFrame *build(ToolWindow &window, QMenu *tftpMenu, QMenu *helpMenu, QHBoxLayout **row = nullptr);

} // namespace TftpControlBar
