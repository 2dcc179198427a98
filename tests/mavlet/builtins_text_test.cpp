// Text and structure built-ins: what each returns for a call, then a few
// calls rewritten to the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtin_cases.h"
#include "evaluator_fixture.h"

namespace {

using TextBuiltins = EvaluatorTest;
using StructureBuiltins = EvaluatorTest;

TEST_F(TextBuiltins, CodesSearchAndCase) {
    EXPECTBUILTINRESULTS({
        {"asc", "`A'", "65"},
        {"asc", "`Abc'", "65"},
        {"asc", "(`z',1)", "122"},
        {"asc", "`\xe9'", "233"},  // codes above 127 are not negative
        {"asc", "5", "5"},         // not a quote: the group stays
        {"asc", "<`a'>", "<`a'>"},
        {"chr", "65", "A"},
        {"chr", "32", "\\ "},  // an escaped blank survives whitespace removal
        {"chr", "96", "`"},    // marks come back bare
        {"chr", "65.5", "B"},  // nearest integer, ties to even: 66
        {"chr", "66.5", "B"},  // 66
        {"chr", "+97.0", "a"},
        {"chr", "`a'", "`a'"},  // not a number: the group stays
        {"chr", "(72,73)", "H"},
        {"instr", "(`hello',`l')", "3"},
        {"instr", "(`hello',`z')", "0"},
        {"instr", "(`hello',`lo')", "4"},
        {"instr", "(`hello',`')", "1"},  // an empty pattern is found at once
        {"instr", "(`',`')", "0"},       // ... but not in an empty text
        {"instr", "(`',`a')", "0"},
        {"instr", "(12345,34)", "3"},     // numbers searched as written
        {"instr", "(`a`b'c',`b')", "3"},  // only the outer pair goes
        {"lcase", "`AbC'", "`abc'"},
        {"ucase", "`a\\n'", "`A\\N'"},      // escape letters change too
        {"ucase", "`\xe9x1'", "`\xe9X1'"},  // only ASCII letters
        {"ucase", "abc", "abc"},            // a word: the group stays
        {"lcase", "(`A',`B')", "`a'"},
    });
}

TEST_F(StructureBuiltins, CharactersOfNumbersAndQuotes) {
    EXPECTBUILTINRESULTS({
        {"mid", "(`hello',2,3)", "`ell'"},
        {"mid", "(`hello',0,3)", "`he'"},  // a start below 1 shortens the count
        {"mid", "(`hello',-1,3)", "`h'"},
        {"mid", "(`hello',4,9)", "`lo'"},
        {"mid", "(`hello',9,2)", "`'"},
        {"mid", "(`hello',2,0)", "`'"},
        {"mid", "(`hello',2)", "`'"},  // a missing count reads 0
        {"mid", "(12345,2,3)", "234"},
        {"mid", "(-12.5,1,3)", "-12"},         // a number's characters as written
        {"mid", "(`hello',1.5,2.5)", "`el'"},  // 2 and 2, ties to even
        {"left", "(`hello',2)", "`he'"},
        {"left", "(`hello',9)", "`hello'"},
        {"left", "(`hello',0)", "`'"},
        {"left", "(`hello',-3)", "`'"},
        {"left", "(12345,2)", "12"},
        {"right", "(`hello',2)", "`lo'"},
        {"right", "(`hello',9)", "`hello'"},
        {"right", "(`hello',0)", "`'"},
        {"right", "(12345,3)", "345"},
        {"len", "`hello'", "5"},
        {"len", "`'", "0"},
        {"len", "12345", "5"},
        {"len", "+1.0", "4"},
        {"len", "abc", "3"},                // a word counts its characters
        {"mid", "(abc,1,1)", "(abc,1,1)"},  // ... but "mid" leaves it
        {"len", "[x]", "[x]"},
    });
}

TEST_F(StructureBuiltins, ElementsOfVectorsAndOccults) {
    EXPECTBUILTINRESULTS({
        {"len", "<>", "1"},
        {"len", "<a,b,c>", "3"},
        {"len", "<1,<2,3>,`a,b'>", "3"},
        {"len", "{a:b}", "2"},
        {"len", "{a,b}", "1"},
        {"mid", "(<a,b,c>,2,1)", "<b>"},
        {"mid", "(<a,b,c>,2,9)", "<b,c>"},
        {"mid", "(<a,b,c>,0,2)", "<>"},
        {"mid", "(<a,b,c>,1,3)", "<a,b,c>"},
        {"mid", "(<a,b,c>,2,-1)", "<>"},
        {"mid", "(<a,b,c>,4,1)", "<>"},  // a start past the last element
        {"mid", "({a:b:c},1,2)", "{a:b}"},
        {"mid", "({a:b:c},3,1)", "{c}"},
        {"mid", "(<`x,y',<1,2>,z>,2,1)", "<<1,2>>"},
        {"left", "(<a,b,c>,2)", "<a,b>"},
        {"left", "(<a,b,c>,9)", "<a,b,c>"},
        {"left", "(<a,b,c>,0)", "<>"},
        {"left", "({a:b:c},1)", "{a}"},
        {"right", "(<a,b,c>,2)", "<b,c>"},
        {"right", "(<a,b,c>,9)", "<a,b,c>"},
        {"right", "(<a,b,c>,0)", "<>"},
        {"right", "({a:b:c},1)", "{c}"},
        {"elem", "<>", ""},
        {"elem", "(<a,b,c>,2)", "b"},
        {"elem", "(<a,b,c>,2.5)", "b"},
        {"elem", "(<a,b,c>,4)", ""},
        {"elem", "(<a,b,c>)", ""},  // a missing number reads 0
        {"elem", "(<a,<b,c>>,2)", "<b,c>"},
        {"elem", "({a:b:c},2)", "{b}"},
        {"elem", "({x},1)", "{{x}}"},  // a one-element occult comes back whole
        {"elem", "({a:b},0)", "{}"},
        {"elem", "(`abc',1)", ""},
        {"stack", "(<1,2>,3)", "<1,2,3>"},
        {"stack", "(<1,2>,<3,4>)", "<1,2,3,4>"},
        {"stack", "(<>,<1>)", "<,1>"},
        {"stack", "(<1>,`a,b')", "<1,`a,b'>"},
        {"stack", "({a},{b:c})", "{a:b:c}"},
        {"stack", "({a},<1,2>)", "{a:<1,2>}"},
        {"stack", "(1,2)", ""},
        {"stack", "(`a',<1>)", ""},
    });
}

TEST_F(StructureBuiltins, ReplaceColumnAndSmooth) {
    EXPECTBUILTINRESULTS({
        {"replace", "(<a,b,c>,2,x)", "<a,x,c>"},
        {"replace", "(<a,b,c>,1,x)", "<x,b,c>"},
        {"replace", "(<a,b,c>,3,x)", "<a,b,x>"},
        {"replace", "(<a>,1,x)", "<x>"},
        {"replace", "(<a,b>,3,x)", "<a,b>"},
        {"replace", "(<a,b>,0,x)", "<a,b>"},
        {"replace", "(<a,b,c>,3,{x,y})", "<a,b,x,y>"},  // the occult's commas split
        {"replace", "({a:b:c},2,{x:y})", "{a:x:y:c}"},
        {"replace", "(<a,b,c>,2,<x,y>)", "<a,<x,y>,c>"},
        {"replace", "(`a-b-c',`-',`+')", "`a+b+c'"},
        {"replace", "(`aaa',`aa',`b')", "`ba'"},      // no overlap
        {"replace", "(`a`a'a',`a',`x')", "`x`a'x'"},  // a nested quote stays
        {"replace", "(`\\aa',`a',`x')", "`\\ax'"},    // an escaped one too
        {"replace", "(`abc',`',`x')", "`abc'"},       // an empty search text
        {"replace", "`abc'", "`abc'"},
        {"replace", "(5,1,2)", "5"},  // another kind: slot 1
        {"column", "(<<1,2>,<3,4>>,2)", "<2,4>"},
        {"column", "(<<1,2>,<3,4>>,3)", "<,>"},
        {"column", "(<<1>,<2>>,1)", "<1>"},  // a first row of one: no matrix
        {"column", "(<<1,2>,<3>>,2)", "<2,>"},
        {"column", "(<a,b>,2)", "b"},
        {"column", "(<a,b>,5)", ""},
        {"smooth", "<,1,,,2,>", "<1,,2>"},
        {"smooth", "{:a::b:}", "{a:b}"},
        {"smooth", "<<,1>,2>", "<<1>,2>"},   // every nesting level
        {"smooth", "<`,,',1>", "<`,,',1>"},  // never inside quotes
        {"smooth", "`a,,b'", "`a,,b'"},
        {"smooth", "(<,1>,5)", "<1>"},
    });
}

// A code outside 0..255 and an empty quote are run-time error 5; going on,
// the character is empty and the code 0.
TEST_F(TextBuiltins, CodesWithoutACharacterRaiseError5) {
    const std::vector<BUILTINCASE> CASES = {
        {"chr", "300", ""}, {"chr", "-1", ""}, {"chr", "255.5", ""}, {"chr", "1D+300", ""}, {"asc", "`'", "0"},
    };
    for (const BUILTINCASE& C : CASES) {
        HeadlessClearRecords();
        EXPECTBUILTINRESULTS({C});
        ASSERT_EQ(HeadlessErrors().size(), 1u) << C.NAME << C.GROUP;
        EXPECT_EQ(HeadlessErrors()[0].NUMBER, 5);
    }
    HeadlessClearRecords();
    EXPECTBUILTINRESULTS({{"chr", "255.4", "\xff"}});
    EXPECT_TRUE(HeadlessErrors().empty());
}

// Through the whole evaluator: the arguments are evaluated first, and the
// result is rewritten further.
TEST_F(StructureBuiltins, ThroughTheEvaluator) {
    EXPECTVALUES({
        {"len(`hello')+1", "+6.0"},
        {"chr(32)", "\\ "},
        {"mid(`hello',1+1,3)", "`ell'"},
        {"let(v,<a,b,c>)", "<a,b,c>"},
        {"elem([v],len([v]))", "c"},
        {"stack([v],<d>)", "<a,b,c,d>"},
        {"replace([v],2,`x')", "<a,`x',c>"},
        {"elem({let(q,1):[q]+1},2)", "{[q]+1}"},  // an occult's statement stays unevaluated
        {"chr(65)+chr(66)", "A+B"},               // bare letters are words: no rule for "+"
    });
    EXPECTDISPLAYS({
        {"chr(32)", " "},
        {"column(<<1,2>,<3,4>>,2)", "<2,4>"},
        {"replace(`a-b-c',`-',`+')", "a+b+c"},
    });
}

}  // namespace
