// The engine's detection against the literal reference, every field at once.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "detect/suffix_detector.h"
#include "tests/detect/reference_detector.h"

namespace realsuffix {

// Checks the engine's Detection against the reference Outcome and returns a gtest AssertionResult,
// so a failing EXPECT_TRUE prints both decisions.
inline ::testing::AssertionResult sameDecision(const Detection& got, const reference::Outcome& want) {
    // A read error never counts as agreement, even when every field matches; the reference's
    // signed position is cast to compare with the engine's unsigned one.
    if (std::string(got.result) == want.result && got.rule == want.rule &&
        std::string(got.signature) == want.signature && got.position == static_cast<std::uint64_t>(want.position) &&
        !got.readError) {
        return ::testing::AssertionSuccess();
    }
    // Prints rule, quoted signature and position of each side.
    return ::testing::AssertionFailure() << "engine: rule " << got.rule << " \"" << got.signature << "\" at "
                                         << got.position << (got.readError ? " (read error)" : "")
                                         << "; reference: rule " << want.rule << " \"" << want.signature << "\" at "
                                         << want.position;
}

}  // namespace realsuffix
