// The function plot: pictures worked out by hand from the sampling,
// scaling, marking and labelling rules, for small grids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mavlet/evaluator/evaluator.h"
#include "plot_picture.h"

namespace {

// The ten label lines after the given first lines, the rest padded with
// "0" as the labels of two columns are.
std::vector<std::string> BLOCK(std::vector<std::string> FIRST, size_t WIDTH = 2) {
    while (FIRST.size() < 10) FIRST.push_back(std::string(WIDTH, '0'));
    return FIRST;
}

std::vector<std::string> JOIN(std::vector<std::string> A, const std::vector<std::string>& B) {
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

using FunctionPlot = PlotFixture;

struct PlotCase {
    std::string what;
    std::string f;
    double xmin, xmax, dx;
    int16_t w, h, labels;
    std::vector<std::string> lines;
};

TEST_F(FunctionPlot, Pictures) {
    const std::vector<PlotCase> CASES = {
        // samples at 0, 2, 4 and 6: the last lies past xmax and is clamped
        {"identity", "identity", 0, 4, 2, 4, 6, 0, {"`", "___^", "___*", "____", "_*__", "____", "<___", "'"}},
        {"labels other than 1 are off",
         "identity",
         0,
         4,
         2,
         4,
         6,
         2,
         {"`", "___^", "___*", "____", "_*__", "____", "<___", "'"}},
        {"labelled", "identity", 0, 4, 2, 2, 2, 1,
         JOIN({"`", "{identity, 0, 4, 2, 2, 2}", "*^ 6", "<_ 0", ""}, JOIN(BLOCK({"++", "04", ".."}), {"", "'"}))},
        // a negative row label follows the last cell directly
        {"negative values", "identity", -4, -2, 2, 2, 2, 1,
         JOIN({"`", "{identity, -4, -2, 2, 2, 2}", "_^ 0", "<_-4", ""}, JOIN(BLOCK({"--", "42", ".."}), {"", "'"}))},
        // a single row and column: labelled with ymax and xmax
        {"one cell", "identity", 0, 4, 2, 1, 1, 1,
         JOIN({"`", "{identity, 0, 4, 2, 1, 1}", "^ 6", ""}, JOIN(BLOCK({"+", "4", "."}, 1), {"", "'"}))},
        // a falling counter: the smallest x still on the left
        {"negative step", "identity", 4, 0, -2, 4, 6, 0, {"`", "___^", "_*__", "____", "<___", "____", "<___", "'"}},
        // no function of that name: every sample reads 0, the y scale is
        // infinite and every mark goes to row 1 as "^"
        {"constant", "nofunction", 0, 4, 2, 4, 3, 0, {"`", "^^_^", "____", "____", "'"}},
        {"constant labelled", "nofunction", 0, 4, 2, 2, 2, 1,
         JOIN({"`", "{nofunction, 0, 4, 2, 2, 2}", "^^ 0", "__ 0", ""}, JOIN(BLOCK({"++", "04", ".."}), {"", "'"}))},
        // xmin past the end: no sample, the extremes keep their start values
        {"no sample", "identity", 5, 0, 1, 2, 2, 1,
         JOIN({"`", "{identity, 5, 0, 1, 2, 2}", "__-999999", "__ 999999", ""},
              JOIN(BLOCK({"++", "50", ".."}), {"", "'"}))},
        // one x range of width 0: every mark in column 1
        {"xmax equal to xmin", "identity", 2, 2, 1, 3, 2, 0, {"`", "^__", "<__", "'"}},
        // a step of 0 takes one sample
        {"step of 0", "identity", 1, 3, 0, 2, 2, 0, {"`", "^_", "__", "'"}},
        // a step too small to move the counter takes one sample too
        {"step below the counter's resolution", "identity", 1e20, 1e20, 1, 2, 2, 0, {"`", "^_", "__", "'"}},
    };
    for (const PlotCase& C : CASES)
        EXPECT_EQ(FUNC_PLOTASCII(C.f, C.xmin, C.xmax, C.dx, C.w, C.h, C.labels), LINES(C.lines)) << C.what;
}

// Through the built-in: missing sizes and labels read as 0.
TEST_F(FunctionPlot, TheBuiltInReadsItsArguments) {
    EXPECT_EQ(FUNC_INTERNALEVAL("plot(identity,0,4,2,4,6)"),
              LINES({"`", "___^", "___*", "____", "_*__", "____", "<___", "'"}));
    const std::vector<std::string> DEFAULT = SPLIT(FUNC_INTERNALEVAL("plot(identity,0,4,2)"));
    ASSERT_EQ(DEFAULT.size(), 12u);
    for (size_t R = 1; R <= 10; R++) EXPECT_EQ(DEFAULT[R].size(), 25u) << R;
}

// A w and h of 0 are 25 by 10, shown so in the title; negative sizes take
// the default too and sizes beyond 1000 are taken as 1000.
TEST_F(FunctionPlot, SizesAreBounded) {
    const std::vector<std::string> LABELLED = SPLIT(FUNC_PLOTASCII("identity", 0, 4, 2, 0, 0, 1));
    ASSERT_EQ(LABELLED.size(), 1u + 1 + 10 + 1 + 10 + 1 + 1);
    EXPECT_EQ(LABELLED[1], "{identity, 0, 4, 2, 25, 10}");
    for (size_t R = 13; R < 23; R++) EXPECT_EQ(LABELLED[R].size(), 25u) << R;

    const struct {
        int16_t w, h;
        size_t width, height;
    } SIZES[] = {{-5, -1, 25, 10}, {-32768, 3, 25, 3}, {32767, 2, 1000, 2}, {3, 30000, 3, 1000}};
    for (const auto& S : SIZES) {
        const std::vector<std::string> ROWS = SPLIT(FUNC_PLOTASCII("identity", 0, 4, 2, S.w, S.h, 0));
        ASSERT_EQ(ROWS.size(), S.height + 2) << S.w << " x " << S.h;
        EXPECT_EQ(ROWS[1].size(), S.width) << S.w << " x " << S.h;
    }
}

// A picture beyond the evaluation's text-length budget stops the evaluation
// before its grid is made.
TEST_F(FunctionPlot, PicturesBeyondTheLengthBudgetStop) {
    MAVLETBUDGET MILLION;
    MILLION.LENGTH = 1000000;
    SUB_MAVLETSETBUDGET(MILLION);
    EXPECT_EQ(FUNC_INTERNALEVAL("plot(identity,0,1,1,1000,1000)"), MAVLETLENGTHERROR);
    EXPECT_EQ(FUNC_INTERNALEVAL("scatter(<1>,1000,1000,1)"), MAVLETLENGTHERROR);
    EXPECT_EQ(SPLIT(FUNC_INTERNALEVAL("plot(identity,0,1,1,999,999)")).size(), 1001u);
    SUB_MAVLETDEFAULTBUDGET();
}

// At most 32,767 samples: from 0 to a million in steps of 1 only x up to
// 32,766 is drawn, all of it left of the first column's right edge.
TEST_F(FunctionPlot, SampleCountIsBounded) {
    const std::vector<std::string> ROWS = SPLIT(FUNC_PLOTASCII("identity", 0, 1000000, 1, 10, 3, 0));
    ASSERT_EQ(ROWS.size(), 5u);
    for (size_t R = 1; R <= 3; R++) {
        EXPECT_NE(ROWS[R][0], '_') << R;
        EXPECT_EQ(ROWS[R].substr(1), std::string(9, '_')) << R;
    }
}

// The title shows a user function's body; the samples still call it by
// name. Labels are cut after ten characters.
TEST_F(FunctionPlot, TitleAndLongLabels) {
    FUNC_INTERNALEVAL("func(double,{[x]*2})");
    const std::vector<std::string> DOUBLED = SPLIT(FUNC_PLOTASCII("double", 0, 4, 2, 2, 2, 1));
    ASSERT_GE(DOUBLED.size(), 4u);
    EXPECT_EQ(DOUBLED[1], "{{[x]*2}, 0, 4, 2, 2, 2}");
    EXPECT_EQ(DOUBLED[2], "*^ 12");
    EXPECT_EQ(DOUBLED[3], "<_ 0");

    const std::vector<std::string> LONG = SPLIT(FUNC_PLOTASCII("identity", 1234.5678125, 1234.5678125, 1, 2, 2, 1));
    ASSERT_EQ(LONG.size(), 17u);
    const std::vector<std::string> EXPECTED = {"++", "11", "22", "33", "44", "..", "55", "66", "77", "88"};
    EXPECT_EQ(std::vector<std::string>(LONG.begin() + 5, LONG.begin() + 15), EXPECTED);
}

}  // namespace
