#ifndef SHAPEGEN_CONSTRUCTORSTATUS_H
#define SHAPEGEN_CONSTRUCTORSTATUS_H

#include <cstddef>
#include <string>

enum ConstructorStatus {
    ConstructorNoError = 0,
    ConstructorEmptyString = 1,
    ConstructorInvalidKeyword = 2,
    ConstructorUnbalancedParentesis = 3,
    ConstructorIsInvalid = 4,
    ConstructorWrongLimits = 5,
    ConstructorEnd = 6
};

// What went wrong in the last Parse, for callers that show their own
// messages: the status, the offset in the (trimmed) text where it went wrong
// and what was expected there, in words ("a figure, NOT or an opening
// parenthesis"). ConstructorNoError, 0 and "" after a successful Parse.
struct ConstructorError {
    ConstructorStatus status = ConstructorNoError;
    size_t position = 0;
    std::string expected;
    // Why, in a sentence without a line end ("Two figures need a set
    // operator (AND, OR, OVER) between them.", the failing figure's own
    // complaint); empty when expected says all.
    std::string detail;
    // The word that is neither a figure nor a keyword; empty otherwise.
    std::string unknown;
    // For an unmatched parenthesis, its offset (detail names it);
    // NoParenthesis otherwise.
    static constexpr size_t NoParenthesis = static_cast<size_t>(-1);
    size_t parenthesis = NoParenthesis;
};

#endif
