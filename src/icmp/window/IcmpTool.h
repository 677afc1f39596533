#pragma once

// Makes Ping and Traceroute known to the shell: their tool buttons and menu items open a TPingfrm or
// a TTraceroutefrm.
void registerIcmpTool();
