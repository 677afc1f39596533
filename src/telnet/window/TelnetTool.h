#pragma once

// Makes the Telnet client known to the shell: its tool button and menu item open a TTelnet2frm.
void registerTelnetTool();
