#include "shapegen/Program.h"

#include <algorithm>

namespace {

const OpcodeKind stepOpcodes[StepEnd] = {OpcodeKindEnd, OpcodeKindAnd, OpcodeKindOr,  OpcodeKindOver, OpcodeKindNot,
                                         OpcodeKindEnd, OpcodeKindEnd, OpcodeKindEnd, OpcodeKindEnd,  OpcodeKindEnd};

// Runs code over d with the stack room in stack; the value it leaves.
template <class Domain>
typename Domain::Value RunCode(const std::vector<ProgramInstruction>& code, Domain& d,
                               std::vector<typename Domain::Value>& stack)
{
    typename Domain::Value result{};
    size_t depth = 0;
    if (stack.size() < code.size() + 1) stack.resize(code.size() + 1);
    WalkCode(code.data(), code.size(), d, stack.data(), result, depth);
    return result;
}

// Narrows r to the one run of points that holds (a figure convex along
// rows), asking holds as few times as it can. A guess of the run (not null)
// whose first point holds is checked at its ends: the run starts at the
// guess' first point when the point before it does not hold, and ends at
// its last when that one holds and the next does not; only a wrong end is
// searched for. Without a guess, or with one whose first point does not
// hold: when the span's first point holds (an exact span), the run starts
// there; else from a point that holds (the middle of the span, when it
// holds, is one) each end is found by steps that double, then halve;
// without one, point by point from the ends.
template <class Holds> void FindRun(RowSpanValue& r, Holds holds, const RowSpanValue* guess)
{
    if (r.z0 > r.z1) return;
    // The first point that holds in [from, in], where in holds: every point
    // from it to in holds, none before it. outside: from is known not to
    // hold.
    const auto edge = [&](int from, int in, int dir, bool outside = false) {
        if (!outside && holds(from)) return from;
        int out = from; // does not hold
        for (int step = 1;; step *= 2) {
            const int probe = out + dir * step;
            if ((probe - in) * dir >= 0) break;
            if (holds(probe)) {
                in = probe;
                break;
            }
            out = probe;
        }
        while ((in - out) * dir > 1) {
            const int m = out + (in - out) / 2;
            if (holds(m))
                in = m;
            else
                out = m;
        }
        return in;
    };
    if (guess != nullptr) {
        const int g0 = std::max(guess->z0, r.z0), g1 = std::min(guess->z1, r.z1);
        if (g0 <= g1 && holds(g0)) {
            const int first = g0 == r.z0 || !holds(g0 - 1) ? g0 : edge(r.z0, g0 - 1, 1);
            int last;
            if (g1 == g0 || holds(g1))
                last = g1 == r.z1 || !holds(g1 + 1) ? g1 : edge(r.z1, g1 + 1, -1);
            else
                last = edge(g1 - 1, g0, -1); // g0 holds, g1 and all after it do not
            r.z0 = first;
            r.z1 = last;
            return;
        }
    }
    if (holds(r.z0)) {
        r.z1 = edge(r.z1, r.z0, -1);
        return;
    }
    const int mid = r.z0 + (r.z1 - r.z0) / 2;
    if (!holds(mid)) {
        ++r.z0;
        while (r.z0 <= r.z1 && !holds(r.z0)) ++r.z0;
        while (r.z1 > r.z0 && !holds(r.z1)) --r.z1;
        return;
    }
    r.z0 = edge(r.z0, mid, 1, true);
    r.z1 = edge(r.z1, mid, -1);
}

} // namespace

ProgramStep StepOfOpcode(OpcodeKind kind)
{
    for (int s = 0; s < StepEnd; ++s)
        if (stepOpcodes[s] == kind && kind != OpcodeKindEnd) return static_cast<ProgramStep>(s);
    return StepEnd;
}

OpcodeKind OpcodeOfStep(ProgramStep step) { return step < StepEnd ? stepOpcodes[step] : OpcodeKindEnd; }

void Program::PushFigure(std::unique_ptr<Figure> f)
{
    written.push_back(Instruction{StepFigure, static_cast<unsigned>(figures.size())});
    code.push_back(written.back());
    figures.push_back(std::move(f));
}

void Program::PushOperator(OpcodeKind op)
{
    const ProgramStep step = StepOfOpcode(op);
    if (step == StepEnd) {
        invalidOperator = true;
        return;
    }
    written.push_back(Instruction{step, 0});
    // NOT NOT gives its operand, value and all: the pair costs nothing.
    if (step == StepNot && !code.empty() && code.back().op == StepNot)
        code.pop_back();
    else
        code.push_back(written.back());
}

void Program::Clear()
{
    written.clear();
    code.clear();
    figures.clear();
    invalidOperator = false;
    figureBounds.clear();
    outside.clear();
    byRuns.clear();
    angleFixed.clear();
}

bool Program::IsValid() const
{
    DepthDomain d;
    std::vector<char> stack(written.size() + 1);
    char top = 0;
    size_t depth = 0;
    return !invalidOperator && WalkCode(written.data(), written.size(), d, stack.data(), top, depth) && depth == 1;
}

void Program::Prepare()
{
    figureBounds.clear();
    outside.clear();
    byRuns.clear();
    angleFixed.clear();
    for (const std::unique_ptr<Figure>& f : figures) {
        figureBounds.push_back(f->ScanBounds());
        outside.push_back(SampleValue{f->GetMaterial(), -1});
        byRuns.push_back(f->ConvexAlongRows() ? 1 : 0);
        angleFixed.push_back(f->IsAggregate() ? 0 : 1);
    }
    // One value everywhere: every figure's, in and out.
    uniform = !figures.empty();
    for (size_t k = 0; k < figures.size(); ++k)
        uniform = uniform && angleFixed[k] != 0 && outside[k].material == outside[0].material;
}

void Program::MakeScratch(Scratch& s) const
{
    s.samples.assign(code.size() + 1, Sampled());
    s.spans.assign(code.size() + 1, Span());
    s.figureSpans.assign(figures.size(), Span());
    s.figureRuns.assign(figures.size(), Span());
    s.figureMasks.assign(figures.size(), 0);
    s.rowLive.assign(figures.size(), 0);
    s.rowKept = false;
    s.masks.assign(code.size() + 1, 0);
    s.folds.assign(code.size() + 1, FoldDomain::Value());
    s.row.reserve(3 * code.size() + 1);
    s.constants.reserve(3 * code.size() + 1);
    s.breaks.reserve(2 * figures.size() + 2);
    s.runs.reserve(figures.size() + 1);
    s.planeSet = false;
}

bool Program::Evaluate(const Vect3<short int>& p, SampleValue& value, Scratch& s) const
{
    if (code.size() == 1) return figures[code[0].arg]->Sample(p, value, s.sample);
    SampleDomain d;
    d.figures = figures.data();
    d.p = p;
    d.scratch = &s.sample;
    const Sampled r = RunCode(code, d, s.samples);
    value = r.value;
    return r.holds;
}

LatticeBounds Program::Bounds() const { return Combined(false); }

LatticeBounds Program::ScanBounds() const { return Combined(true); }

LatticeBounds Program::Combined(bool scan) const
{
    if (code.empty()) return LatticeBounds::Unbounded();
    BoundsDomain d;
    d.figures = figures.data();
    d.scan = scan;
    std::vector<LatticeBounds> stack;
    return RunCode(code, d, stack);
}

// Folds from (the program's code or a plane's, with its constants) for the
// figures s.figureSpans says are live into s.row and s.constants; false
// when the result holds no point.
bool Program::Fold(const std::vector<Instruction>& from, const std::vector<Sampled>* fromConstants,
                   std::vector<Instruction>& to, std::vector<Sampled>& toConstants, Scratch& s) const
{
    to.clear();
    toConstants.clear();
    FoldDomain fold;
    fold.spans = s.figureSpans.data();
    fold.inConstants = fromConstants != nullptr ? fromConstants->data() : nullptr;
    fold.code = &to;
    fold.constants = &toConstants;
    fold.outside = outside.data();
    fold.byRuns = byRuns.data();
    fold.angleFixed = angleFixed.data();
    const FoldDomain::Value v = RunCode(from, fold, s.folds);
    s.rowByRuns = fold.rowByRuns;
    if (v.live) return true;
    // Every point has one value: none when it does not hold.
    if (!v.c.holds) return false;
    to.push_back(Instruction{StepConstant, static_cast<unsigned>(toConstants.size())});
    toConstants.push_back(v.c);
    return true;
}

bool Program::StartPlane(int x, Scratch& s) const
{
    for (size_t k = 0; k < figures.size(); ++k) {
        const LatticeBounds& b = figureBounds[k];
        s.figureSpans[k] = b.bounded && (x < b.lo[0] || x > b.hi[0]) ? Span{1, 0} : Span{0, 0};
    }
    s.planeX = x;
    s.planeSet = true;
    s.rowKept = false;
    if (Fold(code, nullptr, s.plane, s.planeConstants, s)) return true;
    s.plane.clear();
    return false;
}

bool Program::RowSpan(int x, int y, int& z0, int& z1, Scratch& s) const
{
    const bool onPlane = s.planeSet && s.planeX == x;
    if (onPlane && s.plane.empty()) return false;
    const std::vector<Instruction>& from = onPlane ? s.plane : code;
    const std::vector<Sampled>* fromConstants = onPlane ? &s.planeConstants : nullptr;
    SpanDomain spans;
    spans.figures = figures.data();
    spans.constants = fromConstants != nullptr ? fromConstants->data() : nullptr;
    spans.bounds = figureBounds.data();
    spans.spans = s.figureSpans.data();
    spans.x = x;
    spans.y = y;
    spans.row = Span{z0, z1};
    const Span r = RunCode(from, spans, s.spans);
    z0 = r.z0;
    z1 = r.z1;
    if (r.Empty()) return false;
    // The row's code: the figures that hold no point of the row are
    // constants there. When every figure is live, it is the code as it is;
    // when the live figures are those of the row before, its code.
    bool allLive = true, convex = true, same = s.rowKept && s.rowFromPlane == onPlane;
    for (const Instruction& in : from) {
        if (in.op != StepFigure) continue;
        const unsigned char live = s.figureSpans[in.arg].Empty() ? 0 : 1;
        allLive = allLive && live != 0;
        convex = convex && byRuns[in.arg] != 0;
        same = same && s.rowLive[in.arg] == live;
        s.rowLive[in.arg] = live;
    }
    if (same) return s.rowHolds;
    s.rowKept = true;
    s.rowFromPlane = onPlane;
    if (allLive) {
        s.row.assign(from.begin(), from.end());
        if (fromConstants != nullptr)
            s.constants.assign(fromConstants->begin(), fromConstants->end());
        else
            s.constants.clear();
        s.rowByRuns = convex;
        s.rowHolds = true;
    } else {
        s.rowHolds = Fold(from, fromConstants, s.row, s.constants, s);
    }
    // A row of one figure is sampled by the figure, as runs.
    s.rowOneFigure = s.rowHolds && s.row.size() == 1 && s.row[0].op == StepFigure;
    s.rowByRuns = s.rowByRuns || s.rowOneFigure;
    return s.rowHolds;
}

bool Program::EvaluateOnRow(const Vect3<short int>& p, SampleValue& value, Scratch& s) const
{
    if (s.row.size() == 1 && s.row[0].op == StepFigure) return figures[s.row[0].arg]->Sample(p, value, s.sample);
    SampleDomain d;
    d.figures = figures.data();
    d.constants = s.constants.data();
    d.p = p;
    d.scratch = &s.sample;
    const Sampled r = RunCode(s.row, d, s.samples);
    value = r.value;
    return r.holds;
}

unsigned long long Program::HeldPieces(Scratch& s) const
{
    for (const Instruction& in : s.row) {
        if (in.op != StepFigure) continue;
        const Span& r = s.figureRuns[in.arg];
        unsigned long long& m = s.figureMasks[in.arg];
        m = 0;
        if (r.z0 > r.z1) continue;
        const auto first = std::lower_bound(s.breaks.begin(), s.breaks.end(), r.z0);
        const auto last = std::lower_bound(first, s.breaks.end(), r.z1 + 1);
        for (auto i = first; i != last; ++i) m |= 1ULL << static_cast<size_t>(i - s.breaks.begin());
    }
    MaskDomain bits;
    bits.masks = s.figureMasks.data();
    bits.constants = s.constants.data();
    return RunCode(s.row, bits, s.masks);
}

void Program::RowRuns(int x, int y, int z0, int z1, Scratch& s) const
{
    s.runs.clear();
    if (s.rowOneFigure && byRuns[s.row[0].arg] == 0) {
        figures[s.row[0].arg]->SampleRow(x, y, z0, z1, s.runs, s.sample);
        return;
    }
    s.breaks.clear();
    s.breaks.push_back(z0);
    s.breaks.push_back(z1 + 1);
    SampleValue v;
    const auto holds = [&](const Figure& f, int z) {
        return f.Sample(
            Vect3<short int>(static_cast<short int>(x), static_cast<short int>(y), static_cast<short int>(z)), v,
            s.sample);
    };
    // Each live figure's one run, from its ends inward.
    for (const Instruction& in : s.row) {
        if (in.op != StepFigure) continue;
        const Figure& f = *figures[in.arg];
        Span& r = s.figureRuns[in.arg];
        r = s.figureSpans[in.arg];
        r.z0 = std::max(r.z0, z0);
        r.z1 = std::min(r.z1, z1);
        RowSpanValue guess = r;
        const bool guessed = r.z0 <= r.z1 && f.RowRunGuess(x, y, guess.z0, guess.z1);
        FindRun(
            r, [&](int z) { return holds(f, z); }, guessed ? &guess : nullptr);
        if (r.z0 > r.z1) continue;
        s.breaks.push_back(r.z0);
        s.breaks.push_back(r.z1 + 1);
    }
    std::sort(s.breaks.begin(), s.breaks.end());
    s.breaks.erase(std::unique(s.breaks.begin(), s.breaks.end()), s.breaks.end());
    // Between two breaks every figure holds all points or none: the
    // expression is asked once per piece, on the figures' runs alone; with
    // few pieces, for all pieces at once.
    const size_t pieces = s.breaks.size() - 1;
    const unsigned long long held = pieces <= 64 ? HeldPieces(s) : ~0ULL;
    RunDomain d;
    d.runs = s.figureRuns.data();
    d.values = outside.data();
    d.constants = s.constants.data();
    for (size_t i = 0; i < pieces; ++i) {
        if (i < 64 && (held >> i & 1ULL) == 0) continue;
        const int from = s.breaks[i], to = s.breaks[i + 1] - 1;
        Sampled r{true, outside[0]};
        if (!uniform || pieces > 64) {
            d.z = from;
            r = RunCode(s.row, d, s.samples);
            if (!r.holds) continue;
        }
        if (!s.runs.empty()) {
            // Pieces that follow each other with one value are one run.
            Run& last = s.runs.back();
            if (last.z1 + 1 == from && last.value.angleIndex == r.value.angleIndex &&
                last.value.material == r.value.material) {
                last.z1 = to;
                continue;
            }
        }
        s.runs.push_back(Run{from, to, r.value});
    }
}

void Program::Print(std::ostream& os) const
{
    for (const Instruction& in : written) {
        if (in.op == StepFigure)
            os << *figures[in.arg];
        else
            os << OpcodeInfo(OpcodeOfStep(in.op)).keyword << "\n";
    }
}
