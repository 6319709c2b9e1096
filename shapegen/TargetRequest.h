#ifndef SHAPEGEN_TARGETREQUEST_H
#define SHAPEGEN_TARGETREQUEST_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "General/Messages.h"
#include "General/Progress.h"
#include "General/Vect3.h"
#include "shapegen/ConstructCheck.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/SiteRule.h"
#include "shapegen/TargetLimits.h"

// One request from a construction string to a target, behind every front
// door (the command line, the Python module, the playground): they fill a
// TargetRequest, call RunTargetRequest and present the TargetResult (with
// the renderers of shapegen/RequestText.h); none of them parses, chooses
// limits or builds by itself.
//
// The string is parsed once. Its bounds come from the figures' parameters
// and the headers or vertices of the files they name, never from a build
// within wide limits, so a check costs no memory of the target's size and
// each figure file is read once.

// How far a request goes.
enum RequestStage {
    StageCheck = 0, // parse, bound and check: no target
    StageBind = 1,  // also take the limits: the parsed target ready to Build or to stream (SaveCompletedStreamed)
    StageBuild = 2  // also build and complete the target
};

struct TargetRequest {
    std::string text; // the construction string (a line end in it is handled as in a file, see JoinTextLines)
    std::string file; // when not empty, the string is read from this file instead of text
    bool hasLimits = false;
    TargetLimits limits;                // explicit limits (when hasLimits); otherwise the bounds widened by one
    SiteRule sampling = SitesTruncated; // which own-frame point a site asks of a figure (SiteRule.h)
    int threads = 0;                    // threads of the build; 0 keeps the process setting
    ProgressCallback progress;          // the build's progress (see ConstructTarget::SetProgress)
    RequestStage stage = StageBuild;
    bool allowEmpty = false; // a target without a dipole is no failure
};

// Why a request gave no target.
enum RequestFailureKind {
    RequestDone = 0,        // no failure
    RequestUnreadable = 1,  // the file of the string cannot be opened or read (detail: the reason)
    RequestParse = 2,       // the string does not parse (position, expected, detail)
    RequestRefused = 3,     // the parser refused it without a place (the library's messages say why)
    RequestUnbounded = 4,   // automatic limits asked for a string only limits can bound
    RequestTooLarge = 5,    // the limits cannot be held by a target (detail: which rule, the cells needed)
    RequestBuildFailed = 6, // the build failed (the library's messages say why)
    RequestEmpty = 7,       // the target has no dipole
    RequestBadLimits = 8,   // explicit limits whose lower end is not below the upper one (detail: the axis)
    RequestOutOfMemory = 9, // the dipoles do not fit in the memory the process may use
    RequestFailureKindEnd = 10
};

struct RequestFailure {
    RequestFailureKind kind = RequestDone;
    size_t position = 0;  // in the trimmed string (RequestParse)
    std::string expected; // what the parser expected there, in words; may be empty
    std::string detail;   // a sentence without a line end; may be empty
};

// What in a request is probably not meant.
enum RequestWarningKind {
    WarningCheck = 0,       // what the check finds in the string as read
    WarningClipped = 1,     // the bounds reach beyond explicit limits (before a build)
    WarningTouches = 2,     // the built target touches explicit limits
    WarningComposition = 3, // a figure's composition reaches no dipole of the built target
    WarningRequestKindEnd = 4
};

struct RequestWarning {
    RequestWarningKind kind = WarningCheck;
    static constexpr size_t NoPosition = static_cast<size_t>(-1);
    size_t position = NoPosition; // in the trimmed string, when it has a place
    std::string text;             // the sentence as the front doors show it ("column N: ..." when placed)
};

// One message of the libraries during the request, with its kind.
struct LibraryMessage {
    MessageKind kind = MessageWarning;
    std::string text; // as the library formatted it (line ends included)
};

struct TargetResult {
    std::string file;    // the request's file, when the string came from one
    std::string text;    // the trimmed construction string as read
    std::string heading; // the shape file's heading line: text and the site rule (SiteRuleHeading)
    CheckReport report;  // the program as read, its bounds (report.bounds, lo, hi) and the check's warnings
    bool limitsChosen = false;
    TargetLimits limits; // the limits the target is (or would be) built within, once chosen
    // Built and completed (PostBuild), its heading the trimmed string (for
    // StageBind: parsed within the limits, not built); null on failure or
    // for a check.
    std::unique_ptr<ConstructTarget> target;
    RequestFailure failure;
    std::vector<RequestWarning> warnings; // every warning, in the order found
    std::vector<LibraryMessage> messages; // every library message of the request
    bool Ok() const { return failure.kind == RequestDone; }
};

// Runs the request. The messages of the libraries are kept in the result
// and also reach the sink installed at the call, as they come.
TargetResult RunTargetRequest(const TargetRequest& request);

// A construction string given in a file or a multi-line string: a line end
// (LF or CR LF) between two word characters (letters, digits, '_', '.') is
// a blank, any other is dropped ("OR\nBrick" gives "OR Brick", "10\n,10"
// gives "10,10").
std::string JoinTextLines(const std::string& text);

#endif
