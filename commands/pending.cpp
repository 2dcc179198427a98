// Command routines in the least form that keeps the program consistent: each
// entry here is removed when its full version is built.
#include <string>

#include "commands/commands.h"
#include "core/chain.h"

// No host can be opened yet.
void SUB_NETWORKHOSTUPDATE() {
    if (LOCALHOSTHANDLE == 0) return;
}

// The tables get their sizes; their contents come with the ELIZA module.
void SUB_INITELIZA() {
    N1 = ELIZAKEYWORDS;
    N2 = 2 * ELIZAWORDPAIRS;
    N3 = ELIZAREPLIES;
    KEYWORD.assign(ELIZAKEYWORDS + 1, std::string());
    WORDIN.assign(ELIZAWORDPAIRS + 1, std::string());
    WORDOUT.assign(ELIZAWORDPAIRS + 1, std::string());
    REPLIES.assign(ELIZAREPLIES + 1, std::string());
    S.assign(ELIZAKEYWORDS + 1, 0.0f);
    R.assign(ELIZAKEYWORDS + 1, 0.0f);
    N.assign(ELIZAKEYWORDS + 1, 0.0f);
    X = 0;
    L = 0;
}
