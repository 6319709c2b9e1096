/*
 * Builds the English text of request failures, warnings and program listings, in plain functions
 * that share no state. FailureText chooses a sentence by the failure's kind and hands a parse
 * failure to ParseFailureText, which joins the parts made by ParseFailureParts. ProgramListing
 * goes through a report's items in order and ends with the bounds.
 */
#include "shapegen/RequestText.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "General/Definitions.h"
#include "shapegen/Keywords.h"

namespace {

// %g keeps six significant digits and drops trailing zeros: 0.50 gives "0.5" and 1234567 gives
// "1.23457e+06", so the text may not read back as the same value.
std::string Number(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%g", v);
    return buf;
}

// The separator goes before each number but the first, so an empty vector gives an empty string.
std::string Numbers(const std::vector<double>& v, const char* separator)
{
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i ? separator : "") + Number(v[i]);
    return s;
}

// Fills the word up to eight characters and adds a blank, so rest starts at the tenth. The
// literals "end      ;", "figure   " and "bounds   " in ProgramListing repeat this width by hand
// and must change with it.
std::string Padded(const char* word, const std::string& rest)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%-8s ", word);
    return buf + rest;
}

} // namespace

ParseFailureLines ParseFailureParts(const std::string& text, const RequestFailure& failure)
{
    ParseFailureLines p;
    p.headline = "The construction string does not parse (column " + std::to_string(failure.position + 1) + "):";
    p.line = text;
    // position counts from 0 and the headline's column from 1: position 4 gives column 5 and four
    // blanks before the caret.
    p.caret = std::string(failure.position, ' ') + "^";
    p.why = failure.expected.empty() ? "" : "Expected " + failure.expected + " here.";
    if (!failure.detail.empty()) p.why += (p.why.empty() ? "" : " ") + failure.detail;
    return p;
}

std::string ParseFailureText(const std::string& text, const RequestFailure& failure)
{
    const ParseFailureLines p = ParseFailureParts(text, failure);
    // The string and the caret need the same indent, or the caret would point at another
    // character.
    return p.headline + "\n  " + p.line + "\n  " + p.caret + "\n  " + p.why;
}

std::string NotBoundedText(const std::string& hint)
{
    // hint is joined without a blank, so one that isn't empty must bring its own.
    return "The target is not bounded (a NOT or a plane reaches everywhere): give its limits" + hint + ".";
}

std::string TouchWarningText(const std::string& sides)
{
    return "The target touches the limits at " + sides + "; it may be clipped there.";
}

std::string ClippedWarningText(const TargetLimits& limits, const std::string& sides)
{
    return "The target reaches beyond the limits " + LimitsText(limits) + " at " + sides +
           "; it will be clipped there.";
}

std::string LimitsText(const TargetLimits& l)
{
    char buf[256];
    std::snprintf(buf, sizeof(buf), "%g:%g,%g:%g,%g:%g", l.minn[0], l.maxx[0], l.minn[1], l.maxx[1], l.minn[2],
                  l.maxx[2]);
    return buf;
}

std::string FailureText(const TargetResult& result, const std::string& hint)
{
    const RequestFailure& f = result.failure;
    switch (f.kind) {
    case RequestDone:
        return std::string();
    case RequestUnreadable:
        // For this kind, expected fills the place of the verb after "Cannot", and detail gives the
        // reason.
        return "Cannot " + f.expected + " " + result.file + ": " + f.detail + ".";
    case RequestParse:
        return ParseFailureText(result.text, f);
    case RequestRefused:
        return "The construction string was refused.";
    case RequestUnbounded:
        return NotBoundedText(hint);
    case RequestTooLarge:
        return "The limits " + LimitsText(result.limits) +
               " cannot be held by a target: a box of at most 32767 points per axis, coordinates within +-32767 and "
               "at most 2^31 - 1 cells (" +
               f.detail + ").";
    case RequestBuildFailed:
        return "The target could not be built.";
    case RequestEmpty:
        return "The target has no dipole.";
    case RequestOutOfMemory:
        return "The dipoles of the target do not fit in the memory this process may use.";
    case RequestBadLimits:
        return "The limits " + LimitsText(result.limits) + " hold no target: the lower limit along " + f.detail +
               " is not below the upper one.";
    // Without a default, a compiler can warn of a kind that has no case; the end marker gets the
    // general sentence below.
    case RequestFailureKindEnd:
        break;
    }
    return "The request failed.";
}

std::string ProgramListing(const CheckReport& report, const std::string& unboundedHint)
{
    std::string out = Padded("string", report.text) + "\n";
    for (const CheckedItem& item : report.items) {
        if (item.kind == CheckedItem::SetOperator) {
            // The caret only introduces the statement printed next.
            if (item.name == ";")
                out += "end      ;\n";
            else if (item.name != "^")
                out += Padded("set", item.name) + "\n";
            continue;
        }
        if (item.kind == CheckedItem::Statement) {
            const StatementKind kind = StatementFind(item.name);
            if (kind == StatementGranules && item.numbers.size() >= 4) {
                // HOST, D, FRACTION, COMP and the SEED when one was given.
                const std::vector<double>& v = item.numbers;
                char seed[32];
                // The seed is the sixth number. %.0f writes it without an exponent, which %g would
                // use from a million on.
                if (v.size() < 6)
                    std::snprintf(seed, sizeof(seed), "fresh");
                else
                    std::snprintf(seed, sizeof(seed), "%.0f", v[5]);
                const std::string balls = v[4] > 1 ? "balls of lognormal diameters, geometric mean " + Number(v[1]) +
                                                         " and standard deviation " + Number(v[4])
                                                   : "balls of diameter " + Number(v[1]);
                out += Padded("granules", "composition " + Number(v[3]) + " in composition " + Number(v[0]) + ": " +
                                              balls + ", fraction " + Number(v[2]) + ", seed " + seed) +
                       "\n";
                continue;
            }
            // Whatever statement gets this far and is not a clone is headed "periodic", so a new
            // kind needs its own branch.
            out += Padded(kind == StatementClone ? "clone" : "periodic", Numbers(item.numbers, " ")) + "\n";
            continue;
        }
        std::vector<std::string> parts;
        // An empty orientation is left out, as it would put a stray comma before the first number.
        if (!item.orientation.empty()) parts.push_back(item.orientation);
        for (double v : item.numbers) parts.push_back(Number(v));
        for (const std::string& w : item.words) parts.push_back(w);
        std::string line = "figure   " + item.name + "(";
        for (size_t i = 0; i < parts.size(); ++i) line += (i ? "," : "") + parts[i];
        out += line + ")\n";
        for (const CheckedOperator& op : item.operators) {
            std::string args = op.axis;
            // The comma is needed only between an axis and numbers: z with 30 gives "z,30", 30
            // alone gives "30".
            if (!op.axis.empty() && !op.numbers.empty()) args += ",";
            args += Numbers(op.numbers, ",");
            out += "  &" + op.keyword + "(" + args + ")\n";
        }
        out += "  composition " + std::to_string(item.material[0]) + "," + std::to_string(item.material[1]) + "," +
               std::to_string(item.material[2]) + "\n";
    }
    // lo and hi are read only for BoundsBounded; every other state prints as unbounded.
    if (report.bounds == BoundsBounded) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "bounds   %d:%d,%d:%d,%d:%d", report.lo[0], report.hi[0], report.lo[1],
                      report.hi[1], report.lo[2], report.hi[2]);
        out += buf;
    } else {
        out += "bounds   unbounded (" + unboundedHint + ")";
    }
    return out;
}

std::string InLine(const std::string& sentence)
{
    std::string s = sentence;
    // A capital second letter marks a word such as "NOT", which keeps its case, while "The"
    // becomes "the". The casts matter because isupper and tolower are undefined for negative char
    // values.
    if (s.size() > 1 && std::isupper(static_cast<unsigned char>(s[0])) &&
        !std::isupper(static_cast<unsigned char>(s[1])))
        s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
    return s;
}

std::string CountOf(size_t n, const std::string& noun, const std::string& plural)
{
    // Zero takes the plural too: "0 dipoles".
    return std::to_string(n) + " " + (n == 1 ? noun : plural.empty() ? noun + "s" : plural);
}
