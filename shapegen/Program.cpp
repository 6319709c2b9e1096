/*
 * Holds a set expression as a postfix sequence over figures and evaluates it for a point, a row or
 * a whole box. The sequence is kept twice: written as it was pushed, for checking and printing,
 * and code with double negations removed, for the evaluation. Push everything first, check
 * IsValid, then call Prepare and MakeScratch, since the row methods read the bounds stored by
 * Prepare and the evaluators index stacks without checking their depth. Working storage lives in
 * the caller's Scratch.
 */
#include "shapegen/Program.h"

#include <algorithm>

void Program::PushFigure(std::unique_ptr<Figure> f)
{
    // OpcodeKindEnd marks an operand. The index is read before the figure is stored, so it names
    // the slot the figure will take.
    written.push_back(Instruction{OpcodeKindEnd, figures.size()});
    code.push_back(written.back());
    figures.push_back(std::move(f));
}

// Dropping a NOT pair also keeps the operand's bounds, which a single NOT makes unbounded. Three
// NOTs in a row leave one.
void Program::PushOperator(OpcodeKind op)
{
    written.push_back(Instruction{op, 0});
    // NOT NOT gives its operand, value and all: the pair costs nothing.
    if (op == OpcodeKindNot && !code.empty() && code.back().op == OpcodeKindNot)
        code.pop_back();
    else
        code.push_back(written.back());
}

void Program::Clear()
{
    written.clear();
    code.clear();
    figures.clear();
    figureBounds.clear();
    byRuns = false;
    texts.clear();
    unreadPosition = NothingUnread;
    unreadWord.clear();
}

bool Program::IsValid() const
{
    size_t depth = 0;
    for (const Instruction& in : written) {
        if (in.op == OpcodeKindEnd) {
            ++depth;
            continue;
        }
        const size_t operands = static_cast<size_t>(OpcodeInfo(in.op).operands);
        // Brackets and the other operators without operands have no place in a postfix sequence.
        if (operands == 0 || depth < operands) return false;
        // An operator takes its operands and leaves one value: for A B AND the depth runs 1, 2, 1.
        // A valid sequence ends at 1, so an empty program is not valid.
        depth -= operands - 1;
    }
    return depth == 1;
}

void Program::Prepare()
{
    figureBounds.clear();
    // Evaluation by runs needs at least one figure, and every figure must be convex along rows.
    byRuns = !figures.empty();
    for (const std::unique_ptr<Figure>& f : figures) {
        figureBounds.push_back(f->ScanBounds());
        byRuns = byRuns && f->ConvexAlongRows();
    }
}

void Program::MakeScratch(Scratch& s) const
{
    // An instruction adds at most one stack entry, so the code's length bounds the depth.
    s.operands.assign(code.size() + 1, Operand());
    s.spans.assign(code.size() + 1, Span());
    s.figureRuns.assign(figures.size(), Span());
    // RowRuns records the two ends of the row and at most two breaks for each figure.
    s.breaks.reserve(2 * figures.size() + 2);
    s.bits.assign(code.size() + 1, 0);
    s.runs.reserve(figures.size() + 1);
}

bool Program::Evaluate(const Vect3<short int>& p, SampleValue& value, Scratch& s) const
{
    // A valid sequence of one instruction is a single figure, which needs no stack.
    if (code.size() == 1) return figures[code[0].figure]->Sample(p, value, s.sample);
    Operand* st = s.operands.data();
    size_t top = 0;
    for (const Instruction& in : code) {
        switch (in.op) {
        case OpcodeKindEnd:
            st[top].value = figures[in.figure]->Sample(p, st[top].sample, s.sample) ? 1 : 0;
            ++top;
            break;
        case OpcodeKindNot:
            OpcodeApply(in.op, st[top - 1].value, 0, st[top - 1].value);
            break;
        case OpcodeKindOver: {
            // The first operand that holds the point gives its composition.
            Operand& a = st[top - 2];
            if (a.value == 0 && st[top - 1].value != 0) a = st[top - 1];
            --top;
            break;
        }
        default: {
            Operand& a = st[top - 2];
            const Operand& b = st[top - 1];
            OpcodeApply(in.op, a.value, b.value, a.value);
            // AND and OR keep the left operand's sample but take the angle index from the right
            // one, whichever of them holds the point.
            a.sample.angleIndex = b.sample.angleIndex;
            --top;
            break;
        }
        }
    }
    value = st[0].sample;
    return st[0].value != 0;
}

LatticeBounds Program::Bounds() const { return Combined(false); }

LatticeBounds Program::ScanBounds() const { return Combined(true); }

LatticeBounds Program::Combined(bool scan) const
{
    std::vector<LatticeBounds> st;
    for (const Instruction& in : code) {
        if (in.op == OpcodeKindEnd) {
            const Figure& f = *figures[in.figure];
            st.push_back(scan ? f.ScanBounds() : f.Bounds());
            continue;
        }
        if (in.op == OpcodeKindNot) {
            // The points outside a figure fit in no finite box. A AND NOT B still gets the box of
            // A, because intersecting with an unbounded box changes nothing.
            st.back() = LatticeBounds::Unbounded();
            continue;
        }
        const LatticeBounds b = st.back();
        st.pop_back();
        st.back() = in.op == OpcodeKindAnd ? st.back().Intersect(b) : st.back().Join(b);
    }
    return st.size() == 1 ? st[0] : LatticeBounds::Unbounded();
}

// Narrows the row to one span outside which the expression holds no point; points inside may still
// fail. With 2 to 4 OR 8 to 9 the span is 2 to 9, although 5 to 7 belong to neither.
bool Program::RowSpan(int x, int y, int& z0, int& z1, Scratch& s) const
{
    Span* st = s.spans.data();
    size_t top = 0;
    for (const Instruction& in : code) {
        switch (in.op) {
        case OpcodeKindEnd: {
            Span r{z0, z1};
            const LatticeBounds& b = figureBounds[in.figure];
            if (b.bounded) {
                if (x < b.lo[0] || x > b.hi[0] || y < b.lo[1] || y > b.hi[1]) {
                    r.z0 = 1;
                    r.z1 = 0;
                } else {
                    r.z0 = std::max(r.z0, b.lo[2]);
                    r.z1 = std::min(r.z1, b.hi[2]);
                }
            }
            if (r.z0 <= r.z1 && !figures[in.figure]->RowSpan(x, y, r.z0, r.z1)) r.z1 = r.z0 - 1;
            st[top++] = r;
            break;
        }
        case OpcodeKindNot:
            // The operand's span is only an outer limit, so points within it may lie outside the
            // figure. Its complement would lose them; the whole row does not.
            st[top - 1] = Span{z0, z1};
            break;
        default: {
            Span& a = st[top - 2];
            const Span& b = st[top - 1];
            if (in.op == OpcodeKindAnd) {
                a.z0 = std::max(a.z0, b.z0);
                a.z1 = std::min(a.z1, b.z1);
            } else if (a.z0 > a.z1) {
                // An empty span must not be joined, since its meaningless ends would widen the
                // other.
                a = b;
            } else if (b.z0 <= b.z1) {
                a.z0 = std::min(a.z0, b.z0);
                a.z1 = std::max(a.z1, b.z1);
            }
            --top;
            break;
        }
        }
    }
    z0 = st[0].z0;
    z1 = st[0].z1;
    return z0 <= z1;
}

// Relies on each figure holding one unbroken run per row, the condition that Prepare records in
// byRuns. On the row 0 to 10 with A at 2 to 6 and B at 4 to 9, the breaks are 0, 2, 4, 7, 10 and
// 11, and A AND NOT B keeps just the piece 2 to 3.
void Program::RowRuns(int x, int y, int z0, int z1, Scratch& s) const
{
    s.runs.clear();
    s.breaks.clear();
    s.breaks.push_back(z0);
    // A break is the first point of a piece, so an end is entered as the point after it.
    s.breaks.push_back(z1 + 1);
    SampleValue v;
    const Vect3<short int> row(static_cast<short int>(x), static_cast<short int>(y), 0);
    const auto holds = [&](const Figure& f, int z) {
        return f.Sample(Vect3<short int>(row[0], row[1], static_cast<short int>(z)), v, s.sample);
    };
    // Each figure's one run, from its ends inward.
    for (size_t k = 0; k < figures.size(); ++k) {
        Span& r = s.figureRuns[k];
        r = Span{z0, z1};
        const LatticeBounds& b = figureBounds[k];
        if (b.bounded) {
            if (x < b.lo[0] || x > b.hi[0] || y < b.lo[1] || y > b.hi[1]) r.z1 = r.z0 - 1;
            r.z0 = std::max(r.z0, b.lo[2]);
            r.z1 = std::min(r.z1, b.hi[2]);
        }
        if (r.z0 <= r.z1 && !figures[k]->RowSpan(x, y, r.z0, r.z1)) r.z1 = r.z0 - 1;
        while (r.z0 <= r.z1 && !holds(*figures[k], r.z0)) ++r.z0;
        while (r.z1 > r.z0 && !holds(*figures[k], r.z1)) --r.z1;
        // An absent figure adds no breaks, and its empty span answers 0 for every piece.
        if (r.z0 > r.z1) continue;
        s.breaks.push_back(r.z0);
        s.breaks.push_back(r.z1 + 1);
    }
    std::sort(s.breaks.begin(), s.breaks.end());
    // A repeated break would make a piece that ends before it starts.
    s.breaks.erase(std::unique(s.breaks.begin(), s.breaks.end()), s.breaks.end());
    // Between two breaks every figure holds all points or none: the
    // expression is asked once per piece, on the figures' runs alone.
    for (size_t i = 0; i + 1 < s.breaks.size(); ++i) {
        const int from = s.breaks[i], to = s.breaks[i + 1] - 1;
        if (from < z0 || from > z1) continue;
        int* st = s.bits.data();
        size_t top = 0;
        for (const Instruction& in : code) {
            if (in.op == OpcodeKindEnd) {
                const Span& r = s.figureRuns[in.figure];
                // No run starts or ends inside a piece, so its first point answers for all of it.
                st[top++] = r.z0 <= from && from <= r.z1 ? 1 : 0;
            } else if (OpcodeInfo(in.op).operands == 1) {
                OpcodeApply(in.op, st[top - 1], 0, st[top - 1]);
            } else {
                OpcodeApply(in.op, st[top - 2], st[top - 1], st[top - 2]);
                --top;
            }
        }
        // Adjacent pieces are not merged: A OR B in the example above gives 2 to 3, 4 to 6 and 7
        // to 9.
        if (st[0] != 0) s.runs.push_back(Span{from, to});
    }
}

void Program::Print(std::ostream& os) const
{
    for (const Instruction& in : written) {
        if (in.op == OpcodeKindEnd)
            os << *figures[in.figure];
        else
            os << OpcodeInfo(in.op).keyword << "\n";
    }
}
