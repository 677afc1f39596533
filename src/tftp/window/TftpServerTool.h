#pragma once

// Makes the TFTP server known to the shell: its tool button and menu items open a TTFTPServerfrm.
void registerTftpServerTool();
