#ifndef SHAPEGEN_CONSTRUCTCHECK_H
#define SHAPEGEN_CONSTRUCTCHECK_H

#include <cstddef>
#include <string>
#include <vector>

#include "General/Vect3.h"
#include "shapegen/TargetLimits.h"

class ConstructTarget;

// Parses a construction string without building anything and reports, from
// the program the parser made and its record of the text, what the string
// holds and what in it is probably not what its writer meant. The front door's check, the Python module and
// the playground call it; they format the report themselves.
//
// Positions are offsets into the trimmed string (0 for its first
// character).

// Why a string does not parse, and where: the parser's own record (its
// position, what it expected there and why: the figure's own complaint
// about its text, the unmatched parenthesis), with the registered name
// nearest to an unknown one.
struct ParseFailure {
    bool failed = false;
    size_t position = 0;  // where the reading stopped (the unmatched parenthesis for one)
    std::string expected; // what the parser expected there, in words ("a figure or an operator keyword");
                          // empty when detail says all
    std::string detail;   // a sentence without a line end; may be empty
};

// A placement operator of a figure (&ShiftA(...), &Rotate(...), ...).
struct CheckedOperator {
    std::string keyword;
    std::string axis; // the axis symbol of Rotate as written
    std::vector<double> numbers;
    size_t position = 0;
};

// One step of the program as written: a figure, a set operator (AND, OR,
// NOT, a parenthesis, the closing ';') or a global statement (Clone,
// Periodic).
struct CheckedItem {
    enum Kind { Figure, SetOperator, Statement };
    Kind kind = Figure;
    std::string name;
    size_t position = 0;
    std::string orientation;        // a figure's orientation field as written; empty when it has none
    std::vector<double> numbers;    // a figure's numeric parameters, a statement's numbers
    std::vector<std::string> words; // a figure's parameters that are not numbers (file names, formulas)
    std::vector<CheckedOperator> operators;
    unsigned int material[3] = {1, 1, 1}; // a figure's composition triple
};

struct CheckReport {
    std::string text; // the trimmed string
    std::vector<CheckedItem> items;
    ParseFailure failure;
    // Sentences without line ends, each starting with "column N: " when it
    // has a place.
    std::vector<std::string> warnings;
    BoundsKind bounds = BoundsFailed; // the string's bounds, from its parameters and files
    Vect3<int> lo, hi;
};

// Reads text (a construction string as given to ConstructTarget::FromString)
// and parses it once, without limits (ConstructTarget::ParseUnbound), for the
// parser's record and the bounds.
// The lines of the parse (the parsed program's listing included) go to the
// message sink, as any parse's do. A string that does not parse gives its
// failure and no items.
CheckReport CheckConstruction(const std::string& text);
// The report of a string that `parsed` has parsed (ConstructTarget::ParseUnbound
// or FromString), failed or not: no second parse.
CheckReport CheckParsed(const std::string& text, const ConstructTarget& parsed);

// The automatic limits of a checked string: its bounds widened by one on
// every side when it is bounded. Anything but BoundsBounded leaves limits
// untouched.
BoundsKind AutomaticLimits(const CheckReport& report, TargetLimits& limits);

// The registered figure name nearest to name (edit distance, a difference of
// letter case only counting least); empty when none is near.
std::string NearestFigureName(const std::string& name);

#endif
