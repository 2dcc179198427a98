// Command routines in the least form that keeps the program consistent: each
// entry here is removed when its full version is built.
#include <string>

#include "commands/commands.h"
#include "core/chain.h"

// No host can be opened yet.
void SUB_NETWORKHOSTUPDATE() {
    if (LOCALHOSTHANDLE == 0) return;
}
