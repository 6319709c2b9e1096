// The one request behind the front doors: what it gives for a string, and
// the texts every front door shows of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "General/Messages.h"
#include "shapegen/RequestText.h"
#include "shapegen/TargetRequest.h"
#include "tests/util/RequestCases.h"

namespace {

// Keeps the typed messages away from standard error.
void Drop(void*, MessageKind, const char*) {}

// Runs one request for `text`, by default through to the build. Empty `limits` leave hasLimits
// untouched, so the request picks its own limits; otherwise the string is parsed as a front door
// would parse it, a single number such as "5" standing for -5:5 on each axis.
TargetResult Request(const std::string& text, RequestStage stage = StageBuild, const std::string& limits = "")
{
    // This silences the sink for the length of the call only; the result still carries its own
    // list of messages, which a test below reads.
    MessageSinkScope quiet(&Drop, nullptr);
    TargetRequest request;
    request.text = text;
    request.stage = stage;
    if (!limits.empty()) {
        std::string error;
        EXPECT_TRUE(ParseLimits(limits, request.limits, error)) << error;
        request.hasLimits = true;
    }
    return RunTargetRequest(request);
}

// Each row fixes the failure's kind and its whole text, so a change of wording in the library has
// to be made here too.
TEST(TargetRequest, FailuresSayWhatAndWhere)
{
    struct Row {
        const char* what;
        std::string text;
        RequestStage stage;
        std::string limits;
        RequestFailureKind kind;
        std::string message; // FailureText(result, " with --limits")
    };
    // Columns count from 1: the NUL byte follows the 16 characters of the first brick, so it
    // stands at column 17, and the explicit length is what carries it into the std::string. In the
    // oversized ellipsoid, limits of -2002:2002 span 4005 points, which round up to 4050 for the
    // transform, and 4050 cubed is the 66430125000 cells quoted. The long box is refused for its
    // 40001 points along x alone, although its other two axes hold 3 points each.
    const std::vector<Row> rows = {
        {"an unknown name, with the caret under it", "Elipsoid(z,10,10,10,0);", StageCheck, "", RequestParse,
         "The construction string does not parse (column 1):\n  Elipsoid(z,10,10,10,0);\n  ^\n  Expected a figure or "
         "an "
         "operator keyword here. Elipsoid is no figure name. Did you mean Ellipsoid? (Names are case-sensitive.)"},
        {"only limits bound a negation", "NOT Ellipsoid(z,5,5,5,0);", StageBuild, "", RequestUnbounded,
         "The target is not bounded (a NOT or a plane reaches everywhere): give its limits with --limits."},
        {"the check says what the build would refuse", "Ellipsoid(z,2000,2000,2000,0);", StageCheck, "",
         RequestTooLarge,
         "The limits -2002:2002,-2002:2002,-2002:2002 cannot be held by a target: a box of at most 32767 points per "
         "axis, coordinates within +-32767 and at most 2^31 - 1 cells (the box needs 66430125000 cells once each "
         "extent is rounded up to a transform size)."},
        {"a box too long along one axis", "Brick(z,1,1,1,0);", StageBuild, "-20000:20000,-1:1,-1:1", RequestTooLarge,
         "The limits -20000:20000,-1:1,-1:1 cannot be held by a target: a box of at most 32767 points per axis, "
         "coordinates within +-32767 and at most 2^31 - 1 cells (the box is 40001 points along x, more than "
         "32767)."},
        {"an empty figure", "Ellipsoid(z,0,10,10,0);", StageBuild, "", RequestEmpty, "The target has no dipole."},
        {"a disjoint AND", "Brick(z,2,2,2,0)&ShiftA(20,0,0) AND Brick(z,2,2,2,0);", StageBuild, "", RequestEmpty,
         "The target has no dipole."},
        {"a NUL byte would end the string unseen", std::string("Brick(z,2,2,2,0)\0 AND NOT Brick(z,1,1,1,0);", 40),
         StageCheck, "", RequestParse,
         "The construction string does not parse (column 17):\n  Brick(z,2,2,2,0)\n                  ^\n  Expected "
         "text "
         "here. A NUL byte (character 0) stands here; nothing after it would be read."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const TargetResult r = Request(row.text, row.stage, row.limits);
        EXPECT_EQ(r.failure.kind, row.kind);
        // The second argument is the front door's own way of naming its limits option; it ends the
        // message for an unbounded target and does not show in the other rows.
        EXPECT_EQ(FailureText(r, " with --limits"), row.message);
        // A refusal leaves no target behind, whether it came from the check or from the build.
        EXPECT_EQ(r.target, nullptr);
    }
}

TEST(TargetRequest, BuildsOnceAndKeepsEveryWarningWithItsPlace)
{
    // ShiftA lacks its third number on purpose, and the limits of 3 are tight enough for the
    // shifted brick to reach them at +x and +y. One string thus gives a warning tied to a place in
    // the text and one that has no place.
    const TargetResult r = Request("Brick(z,4,4,4,0)&ShiftA(1,2);", StageBuild, "3");
    ASSERT_TRUE(r.Ok()) << FailureText(r, "");
    ASSERT_NE(r.target, nullptr);
    EXPECT_EQ(r.target->Headings(), "Brick(z,4,4,4,0)&ShiftA(1,2);  [sites: truncated]");
    ASSERT_EQ(r.warnings.size(), 2u);
    EXPECT_EQ(r.warnings[0].kind, WarningCheck);
    // The position counts from 0 and the text from 1: ShiftA starts after the 16 characters of the
    // brick and the &, at position 17, which is column 18.
    EXPECT_EQ(r.warnings[0].position, 17u);
    EXPECT_EQ(r.warnings[0].text, "column 18: ShiftA takes 3 numbers, 2 given; the missing one is taken as 0.");
    EXPECT_EQ(r.warnings[1].kind, WarningTouches);
    EXPECT_EQ(r.warnings[1].position, RequestWarning::NoPosition);
    EXPECT_EQ(r.warnings[1].text, "The target touches the limits at +x, +y; it may be clipped there.");
    // The build's lines carry their kinds: no caller reads their wording.
    bool progress = false, note = false;
    // Progress is matched by kind and exact text, notes by kind alone, so a note can be reworded
    // without breaking this test.
    for (const LibraryMessage& m : r.messages) {
        progress = progress || (m.kind == MessageProgress && m.text == "ConstructTarget::Build. Started.\n");
        note = note || m.kind == MessageNote;
    }
    EXPECT_TRUE(progress);
    EXPECT_TRUE(note);
}

// StageCheck succeeds with a null target, so callers must not take Ok() as a promise that there is
// one to use.
TEST(TargetRequest, CheckChoosesLimitsWithoutBuilding)
{
    const TargetResult r = Request("Ellipsoid(z,10,10,10,0);", StageCheck);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.target, nullptr);
    EXPECT_TRUE(r.limitsChosen);
    // The chosen limits leave one site to spare on each side of the bounds -11:11 listed below.
    EXPECT_EQ(LimitsText(r.limits), "-12:12,-12:12,-12:12");
    // The hint passed as second argument does not appear in the listing of a bounded figure.
    EXPECT_EQ(ProgramListing(r.report, "give --limits"), "string   Ellipsoid(z,10,10,10,0);\n"
                                                         "figure   Ellipsoid(z,10,10,10,0)\n"
                                                         "  composition 1,1,1\n"
                                                         "end      ;\n"
                                                         "bounds   -11:11,-11:11,-11:11");
    // Explicit limits that cut the bounds are said before any build.
    const TargetResult cut = Request("Ellipsoid(z,10,10,10,0);", StageCheck, "5");
    // Limits of 5 lie inside the bounds of 11 on all six sides, yet this is one warning naming the
    // six, not six warnings.
    ASSERT_EQ(cut.warnings.size(), 1u);
    EXPECT_EQ(cut.warnings[0].kind, WarningClipped);
    EXPECT_EQ(
        cut.warnings[0].text,
        "The target reaches beyond the limits -5:5,-5:5,-5:5 at -x, +x, -y, +y, -z, +z; it will be clipped there.");
}

TEST(TargetRequest, ModelBoundsComeFromItsVerticesNotFromABuild)
{
    // At scale 150 the model's lattice holds some 10^8 points; its
    // bounds need only its vertices.
    const TargetResult r = Request("Graphics(150," DDA_SOURCE_DIR "/Misc/test.obj);", StageCheck);
    ASSERT_TRUE(r.Ok()) << FailureText(r, "");
    EXPECT_EQ(r.report.bounds, BoundsBounded);
    // A loose floor rather than exact bounds: it shows that the scale of 150 reached the bounds
    // without tying the test to the model's coordinates.
    EXPECT_GT(r.report.hi[0] - r.report.lo[0], 100);
}

// A line end next to a comma, or at the start or end of the text, disappears; between two words it
// becomes one blank, and \r\n counts as a single line end. The blank matters for "10\r\n10":
// dropping it would fuse the two numbers into 1010.
TEST(TargetRequest, LineEndsBetweenWordsAreBlanks)
{
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"Ellipsoid(z,5,5,5,0) OR\nBrick(z,2,2,2,0);", "Ellipsoid(z,5,5,5,0) OR Brick(z,2,2,2,0);"},
        {"Brick(z,10\n,10,10,0);", "Brick(z,10,10,10,0);"},
        {"Brick(z,10,\r\n10,10,0);\r\n", "Brick(z,10,10,10,0);"},
        {"Brick(z,10\r\n10);", "Brick(z,10 10);"},
        {"\nBrick", "Brick"},
    };
    for (const auto& row : rows) EXPECT_EQ(JoinTextLines(row.first), row.second) << row.first;
}

// The request builds by its site rule, bounds exactly under centre (the
// automatic limits hold the even-sized sphere with one site to spare) and
// writes the rule after the string in the heading.
TEST(TargetRequest, CarriesTheSiteRule)
{
    // The request is filled in by hand because the Request helper takes no site rule; the sink
    // therefore has to be silenced here, for both runs.
    MessageSinkScope quiet(&Drop, nullptr);
    TargetRequest request;
    request.text = "Ellipsoid(z,8,8,8,0)&ShiftB(0.5,0.5,0.5);";
    request.sampling = SitesCentre;
    const TargetResult centre = RunTargetRequest(request);
    ASSERT_TRUE(centre.Ok());
    EXPECT_EQ(centre.target->Dipoles().size(), 2176u);
    EXPECT_EQ(centre.target->GetSiteRule(), SitesCentre);
    EXPECT_EQ(centre.heading, request.text + "  [sites: centre]");
    EXPECT_EQ(centre.target->Headings(), centre.heading);
    // The sphere of radius 8 is centred on 0.5, so the sites inside it run from -7 to 8 along each
    // axis, 16 of them; one more on each side gives -8 and 9.
    EXPECT_EQ(centre.limits.minn, Vect3<double>(-8, -8, -8));
    EXPECT_EQ(centre.limits.maxx, Vect3<double>(9, 9, 9));
    // Only the rule changes between the two runs, so the different dipole count comes from the
    // rule alone.
    request.sampling = SitesTruncated;
    const TargetResult truncated = RunTargetRequest(request);
    ASSERT_TRUE(truncated.Ok());
    EXPECT_EQ(truncated.target->Dipoles().size(), 2752u);
    EXPECT_EQ(truncated.heading, request.text + "  [sites: truncated]");
}

// The plural adds an s unless one is given, and 0 takes the plural. InLine lowers the first letter
// of an ordinary word but leaves a word in capitals alone.
TEST(RequestText, CountsAndSentencesReadRight)
{
    EXPECT_EQ(CountOf(1, "dipole"), "1 dipole");
    EXPECT_EQ(CountOf(0, "dipole"), "0 dipoles");
    EXPECT_EQ(CountOf(2, "refractive index", "refractive indices"), "2 refractive indices");
    EXPECT_EQ(InLine("The target"), "the target");
    EXPECT_EQ(InLine("ADDA refuses"), "ADDA refuses");
}

} // namespace

namespace {

// The table every front door is tested from: here what the library says.
TEST(TargetRequest, TheFrontDoorsTableOfCases)
{
    const std::vector<RequestCase> cases = LoadRequestCases(DDA_TEST_DATA);
    // Without this floor an empty table would let the loop below pass without testing anything.
    ASSERT_GE(cases.size(), 10u);
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.text);
        const TargetResult r = Request(c.text);
        // Failure and warnings are joined into one text, so a case's phrase may come from either.
        std::string said = FailureText(r, "");
        for (const RequestWarning& w : r.warnings) said += "\n" + w.text;
        // An outcome other than "refused" must succeed; "built" then also demands no warning and
        // "warned" at least one. A phrase of "-" means that no wording is checked.
        EXPECT_EQ(r.Ok(), c.outcome != "refused") << said;
        if (c.phrase != "-") {
            EXPECT_NE(said.find(c.phrase), std::string::npos) << said;
        }
        if (c.outcome == "built") {
            EXPECT_TRUE(r.warnings.empty()) << said;
        }
        if (c.outcome == "warned") {
            EXPECT_FALSE(r.warnings.empty());
        }
    }
}

} // namespace
