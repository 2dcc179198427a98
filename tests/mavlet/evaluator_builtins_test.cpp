// The built-in dispatcher with the environment and wrapper built-ins.
#include "evaluator_fixture.h"

namespace {

using Environment = EvaluatorTest;

TEST_F(Environment, VariablesAndFunctions) {
    // Display texts drop the quotes that values keep. alet gives a variable's row number, or -1
    // when it has none.
    EXPECTDISPLAYS({
        {"let(x,5)", "5"},
        {"[x]*2", "+10.0"},
        {"alet(x)", "1"},
        {"alet(`x')", "1"},
        {"alet(y)", "-1"},
        {"let(v,1,2,3)", "1,2,3"},
        {"alet(v)", "2"},
        {"func(f,{[x]*2})", "f"},
        {"report(f)", "{[x]*2}"},
        {"f(4)", "+8.0"},
        {"func(f,{[x]*3})", "f"},
        {"report(f)", "{[x]*3}"},
        {"report(g)", "report(g)"},  // no such function: the call stays
        {"symbol(x)", "5"},
        {"occult(x)", "5"},
    });
    // Defining f a second time overwrites its row instead of adding one.
    EXPECT_EQ(FUNCTIONLISTSIZE, 1);
    // One step puts the argument into f's body and stops before evaluating 4*3.
    EXPECT_EQ(FUNC_EVALSTEP("f(4)"), "4*3");
    // With an empty value the call stays as written, yet x's row is still overwritten with "". w
    // then takes row 3.
    EXPECT_EQ(FUNC_MAVLETEVAL("let(x,)"), "let(x,)");
    EXPECT_EQ(VARIABLELIST[1][1], "x");
    EXPECT_EQ(VARIABLELIST[1][2], "");
    EXPECT_EQ(FUNC_MAVLETEVAL("let(w)"), "let(w)");
    EXPECT_EQ(VARIABLELIST[3][1], "w");
    EXPECT_EQ(VARIABLELIST[3][2], "");
}

TEST_F(Environment, ReportAndReset) {
    // report rebuilds the state as statements, functions before variables, joined by " : " and
    // ending in print_().
    EXPECT_EQ(FUNC_INTERNALEVAL("report()"), "{print_()}");
    FUNC_INTERNALEVAL("func(f,{[x]*2})");
    FUNC_INTERNALEVAL("let(v,5)");
    EXPECT_EQ(FUNC_INTERNALEVAL("report()"), "{func(f,{[x]*2}) : let(v,5) : print_()}");
    EXPECT_EQ(FUNC_INTERNALEVAL("reset()"), "{print_()}");
    EXPECT_EQ(FUNCTIONLISTSIZE, 0);
    EXPECT_EQ(VARIABLELISTSIZE, 0);
    // A second reset on empty tables gives the same result.
    EXPECT_EQ(FUNC_INTERNALEVAL("reset()"), "{print_()}");
    // Rows are not cleared, only overwritten.
    EXPECT_EQ(VARIABLELIST[1][1], "v");
}

TEST_F(Environment, Lambdas) {
    // A lambda is named "lambda" followed by a row number; $ and lambda are the same built-in.
    const std::string A = FUNC_INTERNALEVAL("$({[x]+1})");
    ASSERT_EQ(A.rfind("lambda", 0), 0u);
    const int NUMBER = std::stoi(A.substr(6));
    EXPECT_GE(NUMBER, 0);
    EXPECT_LE(NUMBER, 9998);
    EXPECT_EQ(FUNC_INTERNALEVAL("lambda({[x]+1})"), A);  // same body, same row
    const std::string B = FUNC_INTERNALEVAL("$({[x]+2})");
    EXPECT_NE(B, A);
    EXPECT_EQ(FUNCTIONLISTSIZE, 2);
    EXPECT_EQ(FUNC_INTERNALEVAL("$({[x]+1})(5)"), "+6.0");
    // A lambda with the body of a named function is that function.
    FUNC_INTERNALEVAL("func(named,{[x]*7})");
    EXPECT_EQ(FUNC_INTERNALEVAL("$({[x]*7})"), "named");
}

// foo is no built-in, so the call stays; with a quote it displays as "fooa". time and date read
// the headless clock reset in SetUp.
TEST_F(Environment, PassThroughAndKinds) {
    EXPECTDISPLAYS({
        {"identity()", "()"},       {"quote()", "()"},           {"identity(1,2)", "1"},     {"vector(1,2,3)", "<1>"},
        {"unvector(<1,2>)", "1,2"}, {"join(`ab',`cd')", "abcd"}, {"type(5)", "number"},      {"type()", "paren"},
        {"type(`a')", "quote"},     {"type(<1>)", "vector"},     {"type({a})", "occult"},    {"type(abc)", "word"},
        {"foo(1,2)", "foo(1,2)"},   {"foo(`a')", "fooa"},        {"unquote(`1+2')", "+3.0"}, {"unoccult({a})", "a"},
        {"unsymbol([a])", "a"},     {"unsymbol(a)", "a"},        {"time()", "12:00:00"},     {"date()", "12-14-2026"},
    });
    EXPECTVALUES({
        {"quote()", "`()'"},
        {"join(`ab',`cd')", "`ab'`cd'"},
        {"type(5)", "`number'"},
        {"foo(`a')", "foo`a'"},
        {"occult(a)", "{a}"},
    });
}

TEST_F(Environment, InputReadsATypedLineAsMavlet) {
    // input takes the next pushed line, evaluates it, stores the value in the named variable and
    // returns it.
    HeadlessPushTypedLine("1 + 2");
    EXPECT_EQ(FUNC_INTERNALEVAL("input(n)"), "+3.0");
    EXPECT_EQ(FUNC_INTERNALEVAL("[n]"), "+3.0");
    HeadlessPushTypedLine("4,5");
    EXPECT_EQ(FUNC_INTERNALEVAL("input(m)"), "4,5");
}

TEST_F(Environment, FullTablesKeepTheirRows) {
    // 131 rows fill each table. Lambdas share the function table, so they are refused too once it
    // is full.
    for (int K = 1; K <= 131; K++) {
        const std::string K_ = std::to_string(K);
        ASSERT_EQ(FUNC_INTERNALEVAL("let(v" + K_ + "," + K_ + ")"), K_);
        ASSERT_EQ(FUNC_INTERNALEVAL("func(f" + K_ + ",{" + K_ + "})"), "f" + K_);
    }
    EXPECT_EQ(FUNC_INTERNALEVAL("let(extra,1)"), "{`ERROR: Variable table full sent to let.'}");
    EXPECT_EQ(FUNC_INTERNALEVAL("func(extra,{1})"), "{`ERROR: Function table full sent to func.'}");
    EXPECT_EQ(FUNC_INTERNALEVAL("$({new})"), "{`ERROR: Function table full sent to lambda.'}");
    EXPECT_EQ(VARIABLELISTSIZE, 131);
    EXPECT_EQ(FUNCTIONLISTSIZE, 131);
    // Existing rows still change.
    EXPECT_EQ(FUNC_INTERNALEVAL("let(v131,x)"), "x");
    EXPECT_EQ(FUNC_INTERNALEVAL("[v1]+[v131]"), "1+x");
    EXPECT_EQ(FUNC_INTERNALEVAL("f131()"), "131");
}

TEST_F(Environment, ArgumentsPastTheLastSlotAreDropped) {
    std::string CALL = "let(v";
    // The call passes 149 values after the name, but only the first 100, 2 to 101, are stored.
    for (int K = 2; K <= 150; K++) CALL += "," + std::to_string(K);
    CALL += ")";
    std::string STORED;
    for (int K = 2; K <= 101; K++) STORED += (K > 2 ? "," : "") + std::to_string(K);
    EXPECT_EQ(FUNC_INTERNALEVAL(CALL), STORED);
}

}  // namespace
