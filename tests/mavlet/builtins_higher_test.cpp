// Higher-order built-ins: the call text each writes, then that text reduced
// by the rewrite loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtin_cases.h"
#include "evaluator_fixture.h"

namespace {

using HigherOrderBuiltins = EvaluatorTest;

TEST_F(HigherOrderBuiltins, WriteCallText) {
    EXPECTBUILTINRESULTS({
        {"apply", "(f,<1,2,3>)", "<f(1),f(2),f(3)>"},
        {"apply", "(f,<>)", "<f()>"},
        {"apply", "(f,<1,<2,3>,`a,b'>)", "<f(1),f(<2,3>),f(`a,b')>"},
        {"apply", "(f,5)", "(f,5)"},  // not a vector: the group stays
        {"apply", "(f,`a')", "(f,`a')"},
        {"apply", "(f)", "f"},
        {"map", "(<1,2,3>,f,<4,5>)", "<f(1,4),f(2,5)>"},
        {"map", "(<1,2>,f,<4,5,6>)", "<f(1,4),f(2,5)>"},
        {"map", "(<1,2,3>,f)", "<f(1,)>"},  // a missing vector counts one element
        {"map", "(<>,f,<>)", "<f(,)>"},
        {"map", "(<<1,2>,`x,y'>,f,<a,b>)", "<f(<1,2>,a),f(`x,y',b)>"},
        {"reduce", "(f,<1,2,3,4>)", "f(f(f(1,2),3),4)"},
        {"reduce", "(f,<1,2>)", "f(1,2)"},
        {"reduce", "(f,<x>)", "f(x,)"},
        {"reduce", "(f,<>)", "f(,)"},
        {"reduce", "(f,<<1,2>,`a,b',c>)", "f(f(<1,2>,`a,b'),c)"},
    });
}

TEST_F(HigherOrderBuiltins, CallsAreReducedAfterwards) {
    EXPECTVALUES({
        {"func(add,{[x]+[y]})", "add"},
        {"func(double,{[x]*2})", "double"},
        {"apply(double,<1,2,3>)", "<+2.0,+4.0,+6.0>"},
        {"apply(ucase,<`a',`b'>)", "<`A',`B'>"},     // a built-in as the function
        {"apply($({[x]+1}),<1,2>)", "<+2.0,+3.0>"},  // a lambda
        {"map(<1,2,3>,add,<10,20,30>)", "<+11.0,+22.0,+33.0>"},
        {"map(<`ab',`cd'>,instr,<`b',`x'>)", "<2,0>"},
        {"reduce(add,<1,2,3,4>)", "+10.0"},
        {"reduce(add,<5>)", "5+"},  // add(5,): the second operand is empty
        {"len(apply(double,<1,2,3>))", "3"},
    });
}

// Long vectors: the call text grows in proportion, and every pass of the
// loops that write it gives way to a stopped evaluation.
TEST_F(HigherOrderBuiltins, LongVectorsAndStoppedEvaluations) {
    std::string V = "<1";
    for (int K = 2; K <= 2000; ++K) V += "," + std::to_string(K);
    V += ">";
    EXPECT_EQ(FUNC_INTERNALEVAL("func(add,{[x]+[y]})"), "add");
    EXPECT_EQ(FUNC_INTERNALEVAL("reduce(add," + V + ")"), "+2001000.0");
    EXPECT_EQ(FUNC_INTERNALEVAL("len(map(" + V + ",add," + V + "))"), "2000");

    // The call text of 200 pairs is longer than the bound, the call itself
    // is not.
    std::string W = "<1";
    for (int K = 2; K <= 200; ++K) W += ",1";
    W += ">";
    MAVLETBUDGET SMALL;
    SMALL.LENGTH = 1200;
    SUB_MAVLETSETBUDGET(SMALL);
    EXPECT_EQ(FUNC_MAVLETEVAL("map(" + W + ",add," + W + ")"), FUNC_FORMATFORTERMINAL(MAVLETLENGTHERROR));
}

}  // namespace
