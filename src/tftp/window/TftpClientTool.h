#pragma once

// Makes the TFTP client known to the shell: its tool button and menu items open a TTrivialFTPfrm.
void registerTftpClientTool();
