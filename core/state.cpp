// The program-wide variables of the core beside the chain: the tab table,
// the editing switches, the history's place and slots and the search terms.
// Start-up gives them their start values; until then they hold zeros and
// empty texts.
#include "core/history.h"
#include "core/tabs.h"

int16_t TABSTANDARDTOTAL = 0;
int32_t TABEXTENDEDTOTAL = 0;
TABTEXTS TABCONTENT;
int32_t TABACTIVE = 0;
std::map<int32_t, TABFILE> TABFILES;

int16_t INSERTKEYTOGGLE = 0;
int16_t CURSORMODE = 0;
int16_t UNDOTOGGLE = 0;
int16_t UNDOTOTAL = 0;
int16_t UNDOINDEX = 0;
std::vector<UNDOSNAPSHOT> UNDODATA;

std::vector<std::string> SEARCHLIST(SEARCHTERMS + 1);
