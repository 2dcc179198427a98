// The evaluator's program-wide tables and their start values.
#include "mavlet/evaluator/evaluator.h"
#include "mavlet/primitives/scanning.h"

// Rows are used from 1 upward (row 0 stays empty). Column 1 holds a user function's name and
// column 2 its body in braces; a name lookup scans down from FUNCTIONLISTSIZE, so the newest row
// wins.
std::vector<std::vector<std::string>> FUNCTIONLIST;
// Column 1 holds a variable's name and column 2 its value, which replaces "[name]" and "{name}" in
// a text.
std::vector<std::vector<std::string>> VARIABLELIST;
TABLE3<std::string> FUNCTIONLISTSCOPE;
TABLE3<std::string> VARIABLELISTSCOPE;
// Lookups scan only rows 1 to these counts, so rows beyond them are ignored.
int16_t FUNCTIONLISTSIZE = 0;
int16_t VARIABLELISTSIZE = 0;
// An evaluation that throws puts this back to the level it started at.
int16_t SCOPELEVEL = 0;

std::vector<std::string> MAVLETLOGOTEXT;
int16_t MAVLETLOGOSIZE = 0;
std::string AT;
std::string BT;
int32_t KT = 0;
int32_t KGLOB = 0;
int32_t JGLOB = 0;

namespace {

// The logo: 27 lines of 25 characters.
const char* const LOGOPICTURE[] = {
    "+-----------------------+", "|                       |", "|  ##               ##  |", "|  ###             ###  |",
    "|  ####           ####  |", "|  ## ##         ## ##  |", "|  ##  ##       ##  ##  |", "|  ##   ##     ##   ##  |",
    "|  ##    ##   ##    ##  |", "|  ##     ## ##     ##  |", "|  ##      ###      ##  |", "|  ##       #       ##  |",
    "|  ##               ##  |", "|  ##               ##  |", "|  ##               ##  |", "|                       |",
    "|   `text'  in,         |", "|   `text'  out.        |", "|                       |", "|  .-------------------.|",
    "|  |  M A V L E T      ||", "|  |  (1+2)*3 = 9.0    ||", "|  '-------------------'|", "|                       |",
    "|     <`a',`b',`c'>     |", "|                       |", "+-----------------------+"};

}  // namespace

void SUB_INITMAVLET() {
    KGLOB = 0;
    JGLOB = 0;

    MAVLETLOGOSIZE = int16_t(sizeof(LOGOPICTURE) / sizeof(LOGOPICTURE[0]));
    // Lines are stored from index 1, so MAVLETLOGOTABLE must be at least MAVLETLOGOSIZE.
    MAVLETLOGOTEXT.assign(MAVLETLOGOTABLE + 1, std::string());
    for (int32_t LINE = 1; LINE <= MAVLETLOGOSIZE; LINE++) MAVLETLOGOTEXT[LINE] = LOGOPICTURE[LINE - 1];

    SUB_INITSCANNERLISTS();

    // Each table gets row and column 0 plus the usable ones, and assign drops any earlier content.
    FUNCTIONLIST.assign(MAVLETLISTROWS + 1, std::vector<std::string>(MAVLETLISTCOLUMNS + 1));
    VARIABLELIST.assign(MAVLETLISTROWS + 1, std::vector<std::string>(MAVLETLISTCOLUMNS + 1));
    FUNCTIONLISTSCOPE.SUB_SHAPE(MAVLETLISTROWS + 1, MAVLETLISTCOLUMNS + 1, MAVLETSCOPELEVELS + 1);
    VARIABLELISTSCOPE.SUB_SHAPE(MAVLETLISTROWS + 1, MAVLETLISTCOLUMNS + 1, MAVLETSCOPELEVELS + 1);
    FUNCTIONLISTSIZE = 0;
    VARIABLELISTSIZE = 0;
    SCOPELEVEL = 1;

    // The logo as one vector of quotes, every quote mark inside a line escaped.
    AT = "<";
    for (KT = 1; KT <= MAVLETLOGOSIZE; KT++) {
        // Escaping both quote marks keeps a logo line's own marks from closing its quote.
        BT = FUNC_REPLACERAW(MAVLETLOGOTEXT[KT], "`", ESCAPECHAR + "`");
        BT = FUNC_REPLACERAW(BT, "'", ESCAPECHAR + "'");
        AT += "`" + BT + "'";
        // Commas go only between quotes: 27 lines give 26 commas.
        if (KT < MAVLETLOGOSIZE) AT += ",";
    }
    AT += ">";
}
