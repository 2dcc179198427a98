// The program-wide variables of the command pipeline and its services.
// Start-up gives them their start values; until then they hold zeros and
// empty texts.
#include "commands/commands.h"

std::string PONG;
int32_t LOCALHOSTHANDLE = 0;
std::vector<int32_t> REMOTECLIENTHANDLE(REMOTECLIENTS + 1, 0);
std::vector<std::string> STREAMIN(REMOTECLIENTS + 1);

int32_t HASHPRIMETABS = 0;
std::string FONTFILENAME;
int16_t FONTSIZE = 0;
int32_t FONTHANDLEOLD = 0;
std::string BGIMGFILE;

float N1 = 0, N2 = 0, N3 = 0;
std::vector<std::string> KEYWORD;
std::vector<std::string> WORDIN;
std::vector<std::string> WORDOUT;
std::vector<std::string> REPLIES;
std::vector<float> S, R, N;
float X = 0;
float L = 0;
