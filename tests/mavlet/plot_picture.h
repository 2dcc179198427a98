// Pictures of the plots as lines, and the evaluator's fixture for them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "evaluator_fixture.h"
#include "mavlet/evaluator/evaluator.h"
#include "platform/backend.h"

// The lines of a picture joined by line feeds.
inline std::string LINES(const std::vector<std::string>& PARTS) {
    std::string OUT;
    for (size_t I = 0; I < PARTS.size(); I++) OUT += (I ? "\n" : "") + PARTS[I];
    return OUT;
}

// A picture's lines.
inline std::vector<std::string> SPLIT(const std::string& TEXT) {
    std::vector<std::string> OUT(1);
    for (char C : TEXT) {
        if (C == '\n')
            OUT.emplace_back();
        else
            OUT.back() += C;
    }
    return OUT;
}

using PlotFixture = EvaluatorTest;
