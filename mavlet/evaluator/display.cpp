// Display text: a value with its escape sequences turned into control
// characters, its quote marks removed and its escapes resolved.
#include "mavlet/evaluator/evaluator.h"
#include "mavlet/primitives/scanning.h"

std::string FUNC_FORMATFORTERMINAL(const std::string& TEXT) {
    const std::string MARK(1, char(26));
    // Nothing to resolve in a text without escapes, quote marks or markers.
    if (TEXT.find_first_of(ESCAPECHAR + "`'" + MARK) == std::string::npos) return TEXT;
    const std::string& E = ESCAPECHAR;
    // The replacements in order; the marker stands in for a protected
    // character while the unprotected ones of its kind are removed.
    const std::string STEPS[][2] = {
        {MARK, ""},      {E + "t", "\t"}, {E + "n", "\n"}, {E + "r", "\r"},     {E + "`", MARK}, {"`", ""}, {MARK, "`"},
        {E + "'", MARK}, {"'", ""},       {MARK, "'"},     {"{" + E + "}", ""}, {E + E, MARK},   {E, ""},   {MARK, E},
    };
    std::string T = TEXT;
    for (const auto& STEP : STEPS) T = FUNC_REPLACERAW(T, STEP[0], STEP[1]);
    return T;
}
