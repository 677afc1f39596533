#pragma once

// Makes the FTP client known to the shell: its tool button, menu and tray items open a TFTPfrm, and
// FTP addresses on the command line reach that window's quick connection.
void registerFtpTool();
