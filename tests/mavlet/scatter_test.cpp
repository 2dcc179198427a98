// The scatter plot and the histogram: pictures worked out by hand from the
// placement and labelling rules, for small grids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mavlet/evaluator/builtins.h"
#include "mavlet/evaluator/evaluator.h"
#include "mavlet/primitives/scanning.h"
#include "plot_picture.h"

namespace {

using ScatterAndHistogram = PlotFixture;

struct ScatterCase {
    std::string what, points;
    int16_t w, h, labels;
    std::vector<std::string> lines;
};

TEST_F(ScatterAndHistogram, ScatterPictures) {
    const std::vector<ScatterCase> CASES = {
        // clamped points are drawn as "*" too
        {"diagonal", "<<0,0>,<2,2>,<4,4>>", 4, 4, 0, {"`", "   *", " *  ", "    ", "*   ", "'"}},
        {"single point", "<<3,5>>", 3, 2, 0, {"`", "*  ", "   ", "'"}},
        {"empty list", "<>", 3, 2, 0, {"`", "*  ", "   ", "'"}},
        // plain numbers are points (x, 0)
        {"plain numbers", "<1,2,3>", 4, 2, 0, {"`", "** *", "    ", "'"}},
        {"missing y", "<<4>,<0,2>>", 2, 2, 0, {"`", "* ", " *", "'"}},
        {"labelled",
         "<<0,0>,<2,2>,<4,4>>",
         2,
         2,
         1,
         {"`", "** 4", "*  0", "", "++", "04", "..", "00", "00", "00", "00", "00", "00", "00", "", "'"}},
    };
    for (const ScatterCase& C : CASES)
        EXPECT_EQ(FUNC_PLOTSCATTER(C.points, C.w, C.h, C.labels), LINES(C.lines)) << C.what;
    EXPECT_EQ(FUNC_INTERNALEVAL("scatter(<<0,0>,<2,2>,<4,4>>,4,4)"), LINES(CASES[0].lines));
}

TEST_F(ScatterAndHistogram, ScatterSizesAreBounded) {
    const struct {
        int16_t w, h;
        size_t width, height;
    } SIZES[] = {{0, 0, 25, 10}, {-3, 2, 25, 2}, {4, -32768, 4, 10}, {32767, 1, 1000, 1}, {1, 5000, 1, 1000}};
    for (const auto& S : SIZES) {
        const std::vector<std::string> ROWS = SPLIT(FUNC_PLOTSCATTER("<<1,2>,<3,4>>", S.w, S.h, 0));
        ASSERT_EQ(ROWS.size(), S.height + 2) << S.w << " x " << S.h;
        EXPECT_EQ(ROWS[1].size(), S.width) << S.w << " x " << S.h;
    }
}

TEST_F(ScatterAndHistogram, HistogramPictures) {
    const std::vector<std::string> EMPTY(11, "___");
    std::vector<std::string> ROWS = {"_*_", "___", "___", "___", "___", "*__", "___", "___", "___", "___", "__*"};
    std::vector<std::string> PLAIN = {"`"};
    PLAIN.insert(PLAIN.end(), ROWS.begin(), ROWS.end());
    PLAIN.push_back("'");
    EXPECT_EQ(FUNC_HISTASCII("<<1,5>,<2,10>,<3,0>>", 0), LINES(PLAIN));

    // row labels from the largest y down to the smallest, the x values below
    std::vector<std::string> LABELLED = {"`"};
    for (int R = 0; R < 11; R++) LABELLED.push_back(ROWS[R] + " " + std::to_string(10 - R));
    LABELLED.push_back("");
    for (const char* LINE : {"+++", "123", "...", "000", "000", "000", "000", "000", "000", "000"})
        LABELLED.push_back(LINE);
    LABELLED.push_back("");
    LABELLED.push_back("'");
    EXPECT_EQ(FUNC_HISTASCII("<<1,5>,<2,10>,<3,0>>", 1), LINES(LABELLED));
    EXPECT_EQ(FUNC_INTERNALEVAL("hist(<<1,5>,<2,10>,<3,0>>,1)"), LINES(LABELLED));

    // plain numbers read 0 throughout, and so does a largest y of 0: no mark
    std::vector<std::string> NOMARK = {"`"};
    NOMARK.insert(NOMARK.end(), EMPTY.begin(), EMPTY.end());
    NOMARK.push_back("'");
    EXPECT_EQ(FUNC_HISTASCII("<1,2,3>", 0), LINES(NOMARK));
    EXPECT_EQ(FUNC_HISTASCII("<<1,0>,<2,0>,<3,0>>", 0), LINES(NOMARK));
    EXPECT_TRUE(RaisedErrors().empty());
}

// A mark below the grid's hidden bottom row is a subscript out of range:
// the error is raised and the picture is drawn without that mark. Row 12
// (y = -1 against a largest y of 10) is hidden without an error.
TEST_F(ScatterAndHistogram, HistogramRowsOutsideTheGrid) {
    std::vector<std::string> EXPECTED = {"`", "*__"};
    for (int R = 2; R <= 11; R++) EXPECTED.push_back("___");
    EXPECTED.push_back("'");
    EXPECT_EQ(FUNC_HISTASCII("<<1,10>,<2,-1>,<3,-5>>", 0), LINES(EXPECTED));
    ASSERT_EQ(RaisedErrors().size(), 1u);
    EXPECT_EQ(RaisedErrors()[0].NUMBER, 9);
}

// The histogram reads pair q as "elem(elem(data, q), 1)" and "..., 2)" would.
TEST_F(ScatterAndHistogram, HistogramReadsPairsAsElemDoes) {
    if (FUNC_FINDBUILTIN("elem") == nullptr) GTEST_SKIP() << "no built-in elem yet";
    const std::vector<std::string> DATA = {"<<1,5>,<2,10>,<3,0>>",
                                           "<1,2,3>",
                                           "<<1,5>,7,<`a',2>,<4,<5,6>>,<>>",
                                           "{<1,5>:<2,6>}",
                                           "<<-1.5,2.5>,<+3.0,+4.0>,<1D1,2>>",
                                           "5",
                                           "`<1,2>'"};
    for (const std::string& D : DATA) {
        const int64_t N = FUNC_COUNTELEMENTS(D, ",");
        std::vector<std::string> X, Y;
        for (int64_t Q = 1; Q <= N; Q++) {
            X.push_back(FUNC_INTERNALEVAL("elem(elem(" + D + "," + std::to_string(Q) + "), 1)"));
            Y.push_back(FUNC_INTERNALEVAL("elem(elem(" + D + "," + std::to_string(Q) + "), 2)"));
        }
        // a histogram of the evaluated pairs draws the same picture
        std::string PAIRS = "<";
        for (size_t I = 0; I < X.size(); I++) PAIRS += (I ? ",<" : "<") + X[I] + "," + Y[I] + ">";
        PAIRS += ">";
        EXPECT_EQ(FUNC_HISTASCII(D, 1), FUNC_HISTASCII(PAIRS, 1)) << D << " read as " << PAIRS;
    }
}

}  // namespace
