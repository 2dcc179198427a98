// The examples of the help's Mavlet section: every "#=" line evaluates, in
// the order the help gives them, to an answer without an error value, and
// the answers the help names in its text are the ones the user gets.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "evaluator_fixture.h"

namespace {

using HelpExamples = EvaluatorTest;

// The "#=" lines of the section that begins with the line "MAVLET", up to
// the heading of its numeric part.
std::vector<std::string> FUNC_EXAMPLES() {
    std::ifstream IN(std::string(VORN_SOURCE_DIR) + "/data/README.txt");
    std::vector<std::string> EXAMPLES;
    bool INSIDE = false;
    for (std::string LINE; std::getline(IN, LINE);) {
        if (LINE == "MAVLET") INSIDE = true;
        if (LINE.rfind("Numbers, exact arithmetic and plots", 0) == 0) INSIDE = false;
        if (INSIDE && LINE.rfind("#=", 0) == 0) EXAMPLES.push_back(LINE.substr(2));
    }
    return EXAMPLES;
}

TEST_F(HelpExamples, EveryExampleAnswers) {
    const std::vector<std::string> EXAMPLES = FUNC_EXAMPLES();
    ASSERT_GE(EXAMPLES.size(), 30u);
    // Answers the help's text states.
    const std::map<std::string, std::string> NAMED = {
        {"1+2", "+3.0"},
        {"for(<i,1,4,1>,{[i]})", "+10.0"},
        {"sub({print_1:print_2})", "12"},
        {"mid(`hello',2,3)", "ell"},
    };
    size_t FOUND = 0;
    for (const std::string& TEXT : EXAMPLES) {
        const std::string ANSWER = FUNC_MAVLETEVAL(TEXT);
        EXPECT_FALSE(ANSWER.empty()) << TEXT;
        EXPECT_EQ(ANSWER.find("ERROR"), std::string::npos) << TEXT << " gives " << ANSWER;
        EXPECT_NE(ANSWER, FUNC_FORMATFORTERMINAL(TEXT)) << TEXT << " stays as written";
        if (const auto AT = NAMED.find(TEXT); AT != NAMED.end()) {
            EXPECT_EQ(ANSWER, AT->second) << TEXT;
            ++FOUND;
        }
    }
    EXPECT_EQ(FOUND, NAMED.size());
}

}  // namespace
