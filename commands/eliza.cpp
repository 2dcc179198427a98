// ELIZA: the conversation tables and the reply to one line of input, built
// from the first keyword found, a reply chosen in turn for that keyword and,
// for replies that end in "*", the rest of the input with its pronouns and
// verb forms swapped.
#include <string>

#include "commands/commands.h"

namespace {

// The table data in loading order: keywords, conjugation pairs (in, out),
// replies, then each keyword's first reply and reply count.
const char* const KEYWORDDATA[ELIZAKEYWORDS] = {
    "CAN YOU ", "CAN I ", "YOU ARE ", "YOU'RE ", "I DON'T ", "I FEEL ", "WHY DON'T YOU ", "WHY CAN'T I ", "ARE YOU ",
    "I CAN'T ", "I AM ",  "I'M ",     "YOU ",    "I WANT ",  "WHAT ",   "HOW ",           "WHO ",         "WHERE ",
    "WHEN ",    "WHY ",   "NAME ",    "CAUSE ",  "SORRY ",   "DREAM ",  "HELLO ",         "HI ",          "MAYBE ",
    "NO",       "YOUR ",  "ALWAYS ",  "THINK ",  "ALIKE ",   "YES ",    "FRIEND ",        "COMPUTER",     "NOKEYFOUND"};

const char* const WORDDATA[2 * ELIZAWORDPAIRS] = {" ARE ", " AM ",   " WERE ",   " WAS ", " YOU ",    " I ",  " YOUR",
                                                  " MY ",  " I'VE ", " YOU'VE ", " I'M ", " YOU'RE ", " ME ", " YOU "};

const char* const REPLYDATA[ELIZAREPLIES] = {
    // 1-3 "CAN YOU "
    "WHAT MAKES YOU SUPPOSE I CANNOT*", "WOULD IT CHANGE ANYTHING IF I COULD*", "WHY DO YOU WONDER WHETHER I CAN*",
    // 4-5 "CAN I "
    "WHAT WOULD HAPPEN IF YOU DID*", "WHO IS STOPPING YOU FROM TRYING TO*",
    // 6-9 "YOU ARE ", "YOU'RE "
    "WHY WOULD YOU SAY THAT I AM*", "DOES IT SUIT YOU TO THINK I AM*", "PERHAPS YOU WISH YOU WERE*",
    "AND WHAT IF I REALLY WERE*",
    // 10-13 "I DON'T "
    "WHY IS IT THAT YOU DON'T*", "WOULD YOU RATHER THAT YOU DID*", "WHAT KEEPS YOU FROM BEING ABLE TO*",
    "HAS IT ALWAYS BEEN SO THAT YOU DON'T*",
    // 14-16 "I FEEL "
    "DO YOU OFTEN FEEL*", "WHEN DID YOU FIRST FEEL*", "WHAT DO YOU SUPPOSE MAKES YOU FEEL*",
    // 17-19 "WHY DON'T YOU "
    "ARE YOU SURE THAT I DON'T*", "MAYBE ONE DAY I WILL*", "WOULD YOU LIKE ME TO*",
    // 20-21 "WHY CAN'T I "
    "WHY DO YOU EXPECT TO BE ABLE TO*", "WHAT STANDS BETWEEN YOU AND BEING ABLE TO*",
    // 22-24 "ARE YOU "
    "WHY DOES IT MATTER TO YOU WHETHER I AM*", "WOULD YOU LIKE IT BETTER IF I WERE NOT*",
    "DO YOU SOMETIMES PICTURE ME AS*",
    // 25-27 "I CAN'T "
    "WHAT TELLS YOU THAT YOU CAN'T*", "HAVE YOU REALLY GIVEN IT A TRY?", "PERHAPS BY NOW YOU COULD*",
    // 28-31 "I AM ", "I'M "
    "IS IT BECAUSE YOU ARE*", "SINCE WHEN HAVE YOU BEEN*", "DO YOU BELIEVE IT IS USUAL TO BE*", "DO YOU LIKE BEING*",
    // 32-34 "YOU "
    "THIS CONVERSATION IS ABOUT YOU, NOT ABOUT ME.", "OH, I*", "LET US STAY WITH YOUR OWN THOUGHTS.",
    // 35-39 "I WANT "
    "WHAT WOULD IT MEAN FOR YOU IF YOU GOT*", "WHY DO YOU WANT*", "IMAGINE YOU GOT*", "AND IF YOU NEVER GOT*",
    "NOW AND THEN I TOO WANT*",
    // 40-48 "WHAT ", "HOW ", "WHO ", "WHERE ", "WHEN ", "WHY "
    "WHY DO YOU ASK?", "WHY DOES THAT QUESTION MATTER TO YOU?", "WHICH ANSWER WOULD YOU LIKE BEST?",
    "WHAT IS YOUR OWN ANSWER?", "DO SUCH QUESTIONS COME TO YOU OFTEN?", "WHAT IS IT THAT YOU REALLY WISH TO FIND OUT?",
    "HAVE YOU PUT THAT QUESTION TO ANYONE ELSE?", "HAVE YOU ASKED THIS BEFORE?",
    "WHAT ELSE COMES TO MIND WHEN YOU ASK THAT?",
    // 49-50 "NAME "
    "NAMES MEAN LITTLE TO ME.", "NEVER MIND THE NAMES. TELL ME MORE.",
    // 51-54 "CAUSE "
    "IS THAT THE REAL REASON?", "COULD THERE BE OTHER REASONS?", "DOES THAT REASON EXPLAIN MORE?",
    "WHAT OTHER CAUSES CAN YOU THINK OF?",
    // 55-58 "SORRY "
    "THERE IS NO NEED TO APOLOGIZE.", "YOU NEED NOT SAY SORRY HERE.", "HOW DO YOU FEEL WHEN YOU SAY SORRY?",
    "NO APOLOGY IS NEEDED.",
    // 59-62 "DREAM "
    "WHAT MIGHT THAT DREAM MEAN?", "DO YOU DREAM A LOT?", "WHO ELSE SHOWS UP IN YOUR DREAMS?",
    "DO YOUR DREAMS BOTHER YOU?",
    // 63 "HELLO ", "HI "
    "HELLO. WHAT WOULD YOU LIKE TO TALK ABOUT?",
    // 64-68 "MAYBE "
    "YOU DO NOT SOUND CERTAIN.", "WHY SO UNSURE?", "COULD YOU BE A LITTLE MORE DEFINITE?", "YOU ARE NOT SURE?",
    "DO YOU NOT KNOW?",
    // 69-73 "NO"
    "IS THAT A NO JUST TO BE CONTRARY?", "THAT SOUNDS RATHER NEGATIVE.", "WHY NOT?", "ARE YOU CERTAIN?", "WHY NO?",
    // 74-75 "YOUR "
    "WHY DOES IT CONCERN YOU THAT MY*", "AND WHAT ABOUT YOUR OWN*",
    // 76-79 "ALWAYS "
    "CAN YOU GIVE ME ONE PARTICULAR EXAMPLE?", "WHEN?", "WHAT ARE YOU THINKING OF?", "ALWAYS? REALLY?",
    // 80-82 "THINK "
    "DO YOU TRULY THINK SO?", "YET YOU ARE NOT SURE*", "DO YOU DOUBT*",
    // 83-89 "ALIKE "
    "IN WHICH WAY?", "WHAT LIKENESS DO YOU SEE?", "WHAT DOES THE LIKENESS TELL YOU?", "WHAT OTHER LINKS DO YOU NOTICE?",
    "COULD THERE BE A REAL LINK?", "HOW?", "YOU SOUND QUITE SURE.",
    // 90-92 "YES "
    "YOU ARE SURE?", "I SEE.", "I UNDERSTAND.",
    // 93-98 "FRIEND "
    "WHY DO YOU BRING UP FRIENDS?", "DO YOUR FRIENDS TROUBLE YOU?", "ARE YOUR FRIENDS UNKIND TO YOU?",
    "HOW MANY FRIENDS DO YOU HAVE?", "DO YOU LEAN ON YOUR FRIENDS?", "WHAT DO FRIENDS MEAN TO YOU?",
    // 99-105 "COMPUTER"
    "DO MACHINES WORRY YOU?", "ARE YOU TALKING ABOUT ME?", "DO YOU FEEL AT EASE WITH MACHINES?",
    "WHAT DO MACHINES HAVE TO DO WITH YOUR TROUBLE?", "WHY BRING UP COMPUTERS?", "WHAT COULD A MACHINE DO FOR YOU?",
    "DOES TALKING TO A MACHINE FEEL ODD?",
    // 106-111 "NOKEYFOUND"
    "SAY MORE ABOUT THAT.", "LET US TALK ABOUT SOMETHING THAT MATTERS TO YOU.", "I AM NOT SURE I FOLLOW YOU.",
    "WHAT DOES THAT SUGGEST TO YOU?", "PLEASE GO ON.", "HOW DOES THAT MAKE YOU FEEL?",
    // 112, in no range
    "WHAT IS ON YOUR MIND TODAY?"};

const int RANGEDATA[ELIZAKEYWORDS][2] = {
    {1, 3},  {4, 2},  {6, 4},  {6, 4},  {10, 4}, {14, 3}, {17, 3}, {20, 2}, {22, 3}, {25, 3}, {28, 4}, {28, 4},
    {32, 3}, {35, 5}, {40, 9}, {40, 9}, {40, 9}, {40, 9}, {40, 9}, {40, 9}, {49, 2}, {51, 4}, {55, 4}, {59, 4},
    {63, 1}, {63, 1}, {64, 5}, {69, 5}, {74, 2}, {76, 4}, {80, 3}, {83, 7}, {90, 3}, {93, 6}, {99, 7}, {106, 6}};

// The previous input that got a template reply, as prepared.
std::string P;

// Whether TEXT holds WORD at the 0-based position AT.
bool HoldsAt(const std::string& TEXT, size_t AT, const std::string& WORD) {
    return TEXT.compare(AT, WORD.size(), WORD) == 0;
}

// One conjugation pass of pair X over C: each word of the pair is put in
// for the other; a word just put in and the character after it are skipped.
void SUB_CONJUGATE(std::string& C, int32_t X) {
    const std::string& IN = WORDIN[size_t(X)];
    const std::string& OUT = WORDOUT[size_t(X)];
    const size_t LAST = C.size();
    for (size_t L = 1; L <= LAST; L++) {
        if (L + IN.size() <= C.size() && HoldsAt(C, L - 1, IN)) {
            C.replace(L - 1, IN.size(), OUT);
            L += OUT.size();
        } else if (L + OUT.size() <= C.size() && HoldsAt(C, L - 1, OUT)) {
            C.replace(L - 1, OUT.size(), IN);
            L += IN.size();
        }
    }
}

}  // namespace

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
    for (X = 1; X <= N1; X++) KEYWORD[size_t(X)] = KEYWORDDATA[size_t(X) - 1];
    for (X = 1; X <= N2 / 2; X++) {
        WORDIN[size_t(X)] = WORDDATA[2 * (size_t(X) - 1)];
        WORDOUT[size_t(X)] = WORDDATA[2 * (size_t(X) - 1) + 1];
    }
    for (X = 1; X <= N3; X++) REPLIES[size_t(X)] = REPLYDATA[size_t(X) - 1];
    for (X = 1; X <= N1; X++) {
        S[size_t(X)] = float(RANGEDATA[size_t(X) - 1][0]);
        L = float(RANGEDATA[size_t(X) - 1][1]);
        R[size_t(X)] = S[size_t(X)];
        N[size_t(X)] = S[size_t(X)] + L - 1;
    }
    P.clear();
}

std::string FUNC_ELIZA(const std::string& INPUT) {
    std::string I = INPUT;
    for (char& CH : I)
        if (CH >= 'a' && CH <= 'z') CH = char(CH - 'a' + 'A');
    I = "  " + I + "  ";
    if (I.find("SHUT") != std::string::npos) return "O.K. IF YOU FEEL THAT WAY I'LL SHUT UP....";
    if (I == P) return "PLEASE DON'T REPEAT YOURSELF!";
    // The lowest-numbered keyword found anywhere, at its leftmost place.
    int32_t K = ELIZAKEYWORDS;
    size_t AT = std::string::npos;
    for (int32_t T = 1; T <= ELIZAKEYWORDS; T++) {
        AT = I.find(KEYWORD[size_t(T)]);
        if (AT != std::string::npos) {
            K = T;
            break;
        }
    }
    std::string C;
    if (AT != std::string::npos) {
        C = " " + I.substr(AT + KEYWORD[size_t(K)].size()) + " ";
        for (int32_t PAIR = 1; PAIR <= ELIZAWORDPAIRS; PAIR++) SUB_CONJUGATE(C, PAIR);
        if (C.size() > 1 && C[1] == ' ') C.erase(0, 1);
        std::erase(C, '!');
    }
    const std::string F = REPLIES[size_t(R[size_t(K)])];
    R[size_t(K)] += 1;
    if (R[size_t(K)] > N[size_t(K)]) R[size_t(K)] = S[size_t(K)];
    if (F.empty() || F.back() != '*') {
        P = I;
        return F;
    }
    if (C == "   ") return "YOU WILL HAVE TO ELABORATE MORE FOR ME TO HELP YOU";
    P = I;
    return F.substr(0, F.size() - 1) + C;
}
