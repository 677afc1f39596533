#pragma once

// Makes the Finger, Whois and DNS windows known to the shell: their tool buttons and menu items
// open a TFingerfrm, a TWhoisfrm or a TWhatIPfrm.
void registerQueryTools();
