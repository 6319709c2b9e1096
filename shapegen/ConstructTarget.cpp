/*
 * Takes a construction string to a list of dipoles in stages: parse, bind limits, build. Each
 * parse makes a new Constructor, and Parsed copies its status, error and periods into the target.
 * SetLimits can bind a parsed program later without parsing again, and Build goes ahead only while
 * the status is ConstructorNoError. Build scans the region, adds the clones, then places the
 * granules, and leaves the list empty if a step fails.
 */
#include "shapegen/ConstructTarget.h"

#include <cstdio>
#include <new>
#include <sstream>

#include "General/Messages.h"
#include "General/TextInput.h"
#include "shapegen/Constructor.h"
#include "shapegen/TargetLimitsRule.h"

// Deleting needs the complete Constructor type, which is included here.
void ConstructorDeleter::operator()(Constructor* c) const { delete c; }

bool ConstructTarget::FromString(const std::string& s)
{
    // SayHello prints this copy; the const char* overload does not set it.
    receipt = s;
    return FromString(s.c_str());
}

bool ConstructTarget::FromString(const char* s)
{
    currentConstructor.reset(new Constructor(s, minnLimits, maxxLimits));
    // The rule must be handed over before each parse, since the Constructor is new every time.
    currentConstructor->SetSiteRule(siteRule);
    if (!currentConstructor->AreLimitsOk() || !LimitsFitTarget(minnLimits, maxxLimits)) {
        status = ConstructorWrongLimits;
        // A fresh record drops the position and detail left by an earlier parse.
        parseError = ConstructorError();
        parseError.status = status;
        parseError.expected = "limits below their counterparts that fit a target";
        Message("ConstructTarget::FromString. Constructor detected wrong limits.\n");
        return false;
    }
    return Parsed(currentConstructor->Parse());
}

// Shared end of both parses. It also runs after a failed one, so the error, the periods and any
// listing are taken over before the result is returned.
bool ConstructTarget::Parsed(ConstructorStatus s)
{
    status = s;
    parseError = currentConstructor->GetError();
    CalculatePeriodicity();
    std::ostringstream sequence;
    currentConstructor->Print(sequence);
    if (!sequence.str().empty()) MessageTextOf(MessageNote, sequence.str().c_str());
    return status == ConstructorNoError;
}

// The stored limits are passed on but not tested here; SetLimits tests and binds them afterwards.
bool ConstructTarget::ParseUnbound(const std::string& s)
{
    Receipt() = s;
    currentConstructor.reset(new Constructor(s.c_str(), minnLimits, maxxLimits));
    currentConstructor->SetSiteRule(siteRule);
    return Parsed(currentConstructor->ParseUnbound());
}

// The limits are stored even when false is returned, so a call before any parse still serves a
// later FromString. A refusal changes the status, so further calls return false until a new parse
// clears it.
bool ConstructTarget::SetLimits(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    minnLimits = minn;
    maxxLimits = maxx;
    if (currentConstructor == nullptr || status != ConstructorNoError) return false;
    if (!LimitsFitTarget(minnLimits, maxxLimits) || !currentConstructor->Bind(minnLimits, maxxLimits)) {
        status = ConstructorWrongLimits;
        parseError = ConstructorError();
        parseError.status = status;
        parseError.expected = "limits below their counterparts that fit a target";
        MessageOf(MessageError, "ConstructTarget::FromString. Constructor detected wrong limits.\n");
        return false;
    }
    return true;
}

bool ConstructTarget::FromFile(const char* fileName)
{
    TextFile file;
    if (!file.Open(fileName, "ConstructTarget::FromFile")) {
        if (file.Kind() == PathMissing) Message("ConstructTarget::FromFile. Cannot open file %s.\n", fileName);
        return false;
    }
    // Lines are joined without their line ends; a line has no length limit
    // of its own (the file's size cap bounds them all).
    std::string text, line;
    // No separator is put between lines: "1" followed by "0" reads as "10".
    LineReader::Status st;
    while ((st = file.Next(line, std::string::npos)) == LineReader::LineRead) text += line;
    // A capped file is refused, since its text would be cut short.
    if (st == LineReader::LineCapped) return false;
    return FromString(text.c_str());
}

// A period of exactly 0 means none along that axis: periods (0, 20) give PeriodicZ.
void ConstructTarget::CalculatePeriodicity()
{
    const Vect2<double>& periods = currentConstructor->GetPeriodicParams();
    pyd = periods.data[0];
    pzd = periods.data[1];
    if (pyd != 0.0 && pzd != 0.0)
        jpbc = PeriodicBoth;
    else if (pyd != 0.0)
        jpbc = PeriodicY;
    else if (pzd != 0.0)
        jpbc = PeriodicZ;
    else
        jpbc = PeriodicNo;
}

// Both bounds are exclusive: with limits 0 and 10, 9.5 is inside but 0 and 10 are not. A NaN
// coordinate is outside too.
bool ConstructTarget::IsPointInsideLimits(const Vect3<double>& p)
{
    for (size_t k = 0; k < 3; ++k)
        if (!(minnLimits.data[k] < p.data[k] && p.data[k] < maxxLimits.data[k])) return false;
    return true;
}

bool ConstructTarget::ReadyToBuild()
{
    // A reset target has a Constructor without text: nothing to build.
    if (currentConstructor == nullptr || currentConstructor->GetString() == nullptr || status != ConstructorNoError) {
        status = ConstructorIsInvalid;
        Message("Constructor::Build. Invalid constructor or status.\n");
        return false;
    }
    return true;
}

bool ConstructTarget::Build()
{
    if (!ReadyToBuild()) return false;
    MessageOf(MessageProgress, "ConstructTarget::Build. Started.\n");
    // Building again starts from an empty target.
    target.clear();
    minnJ.Set(0, 0, 0);
    maxxJ.Set(0, 0, 0);
    // The scan on one thread grows its list as it goes: an allocation that
    // fails there, or in the clones, is the same refusal as the threaded
    // scan's.
    bool built = false;
    try {
        built = ScanRegion(ScanBox());
        if (built) AddClones(target);
    } catch (const std::bad_alloc&) {
        built = false;
    }
    outOfMemory = !built;
    if (!built) {
        // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
        std::vector<DipoleIndexed>().swap(target);
        Message("ConstructTarget::Build. Cannot allocate the dipoles.\n");
        return false;
    }
    // Stays false if AddGranules throws, so an exception and a refusal both empty the target
    // below.
    bool placed = false;
    try {
        placed = AddGranules();
    } catch (const std::bad_alloc&) {
        MessageOf(MessageError, "ConstructTarget::Build. Cannot allocate the granules' map of the host.\n");
    }
    if (!placed) {
        std::vector<DipoleIndexed>().swap(target);
        return false;
    }
    MessageOf(MessageProgress, "ConstructTarget::Build. Target consist of %d dipoles.\n",
              static_cast<int>(target.size()));
    return true;
}

bool ConstructTarget::AddGranules()
{
    granuleResults.clear();
    for (const GranuleRequest& rq : currentConstructor->GetGranules()) {
        GranuleResult r;
        if (!PlaceGranules(target, rq, r)) return false;
        // The centres are dropped before the copy, so the stored results do not hold them.
        r.centres.clear();
        r.centres.shrink_to_fit();
        granuleResults.push_back(r);
    }
    return true;
}

std::string ConstructTarget::GranulesHeading() const
{
    if (currentConstructor == nullptr) return std::string();
    const std::vector<GranuleRequest>& asked = currentConstructor->GetGranules();
    std::string s;
    // Results pair with requests by index. If the second of three requests fails, one result
    // exists and one summary is written.
    for (size_t i = 0; i < granuleResults.size() && i < asked.size(); ++i)
        s += (i ? "; " : "") + GranuleSummary(asked[i], granuleResults[i]);
    return s;
}

void ConstructTarget::SayHello(FILE* f)
{
    std::fprintf(f, " >Target = %s.\n", headings.c_str());
    std::fprintf(f, " >%s.\n", receipt.c_str());
}

void ConstructTarget::Reset()
{
    AbstractTarget::Init();
    target.clear();
    // The Constructor stays but has no text, so ReadyToBuild refuses although the status below is
    // ConstructorNoError.
    if (currentConstructor != nullptr) currentConstructor->Reset(nullptr);
    status = ConstructorNoError;
}
