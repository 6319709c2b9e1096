#ifndef SHAPEGEN_REQUESTTEXT_H
#define SHAPEGEN_REQUESTTEXT_H

#include <string>

#include "shapegen/ConstructCheck.h"
#include "shapegen/TargetLimits.h"
#include "shapegen/TargetRequest.h"

// The texts of a request that every front door shows, written once: the
// parse failure with its caret, the program listing, the failures and the
// warnings. Sentences start with a capital and end with a full stop; a
// front door that puts its name before them ("ddatarget: ") may lower the
// first letter (InLine). None ends with a line end; lines are separated by
// '\n'.

// The parts of a parse failure's text, for a front door that lays them out
// itself (the page shows the caret under its own editor line).
struct ParseFailureLines {
    std::string headline; // "The construction string does not parse (column N):"
    std::string line;     // the string
    std::string caret;    // blanks up to the place, then '^'
    std::string why;      // "Expected ... here." and the detail
};
ParseFailureLines ParseFailureParts(const std::string& text, const RequestFailure& failure);
// The parts as one text: the headline, then the string, the caret and why,
// each indented by two blanks.
std::string ParseFailureText(const std::string& text, const RequestFailure& failure);

// Why the request gave no target. hint names how the front door takes
// limits (" with --limits"; empty for none). A parse failure is
// ParseFailureText; a refusal or a failed build only says so: the
// library's messages before it say why.
std::string FailureText(const TargetResult& result, const std::string& hint);

// The program as read, one step a line ("string   ...", "figure   Name(...)",
// "  &Rotate(z,30)", "  composition 1,1,1", "set      AND", "end      ;",
// "clone    ...", "periodic ..."), then "bounds   X0:X1,Y0:Y1,Z0:Z1" or
// "bounds   unbounded (<unboundedHint>)".
std::string ProgramListing(const CheckReport& report, const std::string& unboundedHint);

// "The target is not bounded (a NOT or a plane reaches everywhere): give
// its limits<hint>."
std::string NotBoundedText(const std::string& hint);
// "The target touches the limits at <sides>; it may be clipped there."
std::string TouchWarningText(const std::string& sides);
// "The target reaches beyond the limits <limits> at <sides>; it will be
// clipped there."
std::string ClippedWarningText(const TargetLimits& limits, const std::string& sides);
// "X0:X1,Y0:Y1,Z0:Z1" (%g).
std::string LimitsText(const TargetLimits& limits);

// The sentence with its first letter lowered, to follow a front door's
// name ("ddatarget: the target ...").
std::string InLine(const std::string& sentence);
// n and the noun, singular for 1 ("1 dipole", "2 dipoles"); plural is the
// noun with an "s" when empty.
std::string CountOf(size_t n, const std::string& noun, const std::string& plural = std::string());

#endif
