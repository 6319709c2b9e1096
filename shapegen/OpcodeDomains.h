#ifndef SHAPEGEN_OPCODEDOMAINS_H
#define SHAPEGEN_OPCODEDOMAINS_H

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "General/Vect3.h"
#include "shapegen/Figures/Figure.h"
#include "shapegen/LatticeBounds.h"
#include "shapegen/ProgramCode.h"

// What the set operators of the table (Opcode.h) mean in each domain the
// program is run over by WalkCode (ProgramCode.h): a point's value, a box,
// a row's span, a row piece's value and the depth of the stack; and the
// partial evaluation that specializes the code for one row.

// A point's value: whether the expression holds it, and the composition
// triple and angle index it gives there.
struct Sampled {
    bool holds;
    SampleValue value;
};

// A range of z on one row; z0 > z1: no point.
struct RowSpanValue {
    int z0, z1;
    bool Empty() const { return z0 > z1; }
};

// AND and OR give the composition of their left operand and the angle index
// of their right one; NOT keeps its operand's; OVER gives those of the first
// operand that holds the point (the left one when neither does). The row
// steps apply the row's constants.
struct SampleMeaning {
    static constexpr bool checked = false;
    static constexpr bool rowSteps = true;
    using Value = Sampled;
    const Sampled* constants = nullptr;

    static Sampled And(const Sampled& a, const Sampled& b)
    {
        return Sampled{a.holds && b.holds, SampleValue{a.value.material, b.value.angleIndex}};
    }
    static Sampled Or(const Sampled& a, const Sampled& b)
    {
        return Sampled{a.holds || b.holds, SampleValue{a.value.material, b.value.angleIndex}};
    }
    static Sampled Over(const Sampled& a, const Sampled& b) { return !a.holds && b.holds ? b : a; }
    static Sampled Not(const Sampled& a) { return Sampled{!a.holds, a.value}; }
    Sampled Constant(unsigned k) const { return constants[k]; }
    static void Holds(Sampled& v, bool holds) { v.holds = holds; }
    void Material(Sampled& v, unsigned k) const { v.value.material = constants[k].value.material; }
    void Angle(Sampled& v, unsigned k) const { v.value.angleIndex = constants[k].value.angleIndex; }
    void Fallback(Sampled& v, unsigned k) const
    {
        if (!v.holds) v = constants[k];
    }
};

// A lattice point's value, each figure asked by its Sample.
struct SampleDomain : SampleMeaning {
    const std::unique_ptr<Figure>* figures = nullptr;
    Vect3<short int> p;
    SampleScratch* scratch = nullptr;

    Sampled Leaf(unsigned k) const
    {
        Sampled s;
        s.holds = figures[k]->Sample(p, s.value, *scratch);
        return s;
    }
};

// The value of a piece of a row on which every figure holds all points or
// none: a figure holds the piece when its run on the row holds the piece's
// first point z, with the value its Sample gives every point
// (Figure::ConvexAlongRows).
struct RunDomain : SampleMeaning {
    const RowSpanValue* runs = nullptr;
    const SampleValue* values = nullptr;
    int z = 0;

    Sampled Leaf(unsigned k) const { return Sampled{runs[k].z0 <= z && z <= runs[k].z1, values[k]}; }
};

// Which pieces of a row (at most 64, one bit each) the expression holds,
// from each live figure's mask of the pieces its run covers: the row bits.
struct MaskDomain {
    static constexpr bool checked = false;
    static constexpr bool rowSteps = true;
    using Value = unsigned long long;
    const Value* masks = nullptr;
    const Sampled* constants = nullptr;

    Value Leaf(unsigned k) const { return masks[k]; }
    static Value And(Value a, Value b) { return a & b; }
    static Value Or(Value a, Value b) { return a | b; }
    static Value Over(Value a, Value b) { return a | b; }
    static Value Not(Value a) { return ~a; }
    Value Constant(unsigned k) const { return constants[k].holds ? ~0ULL : 0ULL; }
    static void Holds(Value& v, bool holds) { v = holds ? ~0ULL : 0ULL; }
    static void Material(Value&, unsigned) {}
    static void Angle(Value&, unsigned) {}
    void Fallback(Value& v, unsigned k) const { v |= Constant(k); }
};

// A box of every point the expression can accept: AND intersects, OR and
// OVER join, NOT is unbounded.
struct BoundsDomain {
    static constexpr bool checked = false;
    static constexpr bool rowSteps = false;
    using Value = LatticeBounds;
    const std::unique_ptr<Figure>* figures = nullptr;
    bool scan = false; // the figures' ScanBounds, else their Bounds

    LatticeBounds Leaf(unsigned k) const { return scan ? figures[k]->ScanBounds() : figures[k]->Bounds(); }
    static LatticeBounds And(const LatticeBounds& a, const LatticeBounds& b) { return a.Intersect(b); }
    static LatticeBounds Or(const LatticeBounds& a, const LatticeBounds& b) { return a.Join(b); }
    static LatticeBounds Over(const LatticeBounds& a, const LatticeBounds& b) { return a.Join(b); }
    static LatticeBounds Not(const LatticeBounds&) { return LatticeBounds::Unbounded(); }
};

// The points of one row (x, y, z0..z1) the expression can accept, from each
// figure's bounds and row span: AND intersects, OR and OVER take the range
// from the first point either accepts to the last, NOT gives the whole row.
// Each figure's span is kept in spans for the row's specialization.
struct SpanDomain {
    static constexpr bool checked = false;
    static constexpr bool rowSteps = true;
    using Value = RowSpanValue;
    const std::unique_ptr<Figure>* figures = nullptr;
    const Sampled* constants = nullptr; // of a plane's code
    const LatticeBounds* bounds = nullptr;
    RowSpanValue* spans = nullptr;
    int x = 0, y = 0;
    RowSpanValue row{0, -1};

    RowSpanValue Leaf(unsigned k) const
    {
        RowSpanValue r = row;
        const LatticeBounds& b = bounds[k];
        if (b.bounded) {
            if (x < b.lo[0] || x > b.hi[0] || y < b.lo[1] || y > b.hi[1]) {
                r.z0 = 1;
                r.z1 = 0;
            } else {
                r.z0 = std::max(r.z0, b.lo[2]);
                r.z1 = std::min(r.z1, b.hi[2]);
            }
        }
        if (!r.Empty() && !figures[k]->RowSpan(x, y, r.z0, r.z1)) r.z1 = r.z0 - 1;
        spans[k] = r;
        return r;
    }
    static RowSpanValue And(const RowSpanValue& a, const RowSpanValue& b)
    {
        return RowSpanValue{std::max(a.z0, b.z0), std::min(a.z1, b.z1)};
    }
    static RowSpanValue Or(const RowSpanValue& a, const RowSpanValue& b)
    {
        if (a.Empty()) return b;
        if (b.Empty()) return a;
        return RowSpanValue{std::min(a.z0, b.z0), std::max(a.z1, b.z1)};
    }
    static RowSpanValue Over(const RowSpanValue& a, const RowSpanValue& b) { return Or(a, b); }
    RowSpanValue Not(const RowSpanValue&) const { return row; }
    // A constant that holds holds the whole row.
    RowSpanValue Constant(unsigned k) const { return constants[k].holds ? row : RowSpanValue{1, 0}; }
    void Holds(RowSpanValue& v, bool holds) const { v = holds ? row : RowSpanValue{1, 0}; }
    static void Material(RowSpanValue&, unsigned) {}
    static void Angle(RowSpanValue&, unsigned) {}
    void Fallback(RowSpanValue& v, unsigned k) const
    {
        if (constants[k].holds) v = row;
    }
};

// Only the depth of the stack: whether the code reduces to one value.
struct DepthDomain {
    static constexpr bool checked = true;
    static constexpr bool rowSteps = false;
    using Value = char;

    static char Leaf(unsigned) { return 0; }
    static char And(char, char) { return 0; }
    static char Or(char, char) { return 0; }
    static char Over(char, char) { return 0; }
    static char Not(char) { return 0; }
};

// The partial evaluation of the code on one row: a figure whose span on the
// row is empty holds no point of it and gives every point the value its
// Sample gives a point it does not hold, so it is a constant there; an
// operator with a constant operand becomes a constant, the other operand
// alone, or the other operand and the steps that the constant leaves on it.
// The row's code goes to code, its constants to constants. Exact: the row's code gives every point of
// the row the value the program's code gives it.
struct FoldDomain {
    static constexpr bool checked = false;
    static constexpr bool rowSteps = true;
    struct Value {
        unsigned from; // live: computed by code[from, ...)
        Sampled c;     // else this constant
        bool live;
        bool angleFixed; // live: its angle index is -1 at every point
    };
    const RowSpanValue* spans = nullptr;  // each figure's on the row (SpanDomain)
    const Sampled* inConstants = nullptr; // of the code folded, when it is a plane's
    std::vector<ProgramInstruction>* code = nullptr;
    std::vector<Sampled>* constants = nullptr;
    const SampleValue* outside = nullptr;  // what each figure's Sample gives a point it does not hold
    const unsigned char* byRuns = nullptr; // each figure's ConvexAlongRows
    const unsigned char* angleFixed = nullptr;
    bool rowByRuns = true; // every figure left in the row's code is ConvexAlongRows

    static Value Fixed(const Sampled& c) { return Value{0, c, false, false}; }
    static Value Live(bool angleFixed, unsigned from) { return Value{from, Sampled(), true, angleFixed}; }
    void Emit(ProgramStep op, unsigned arg = 0) { code->push_back(ProgramInstruction{op, arg}); }
    void Emit(ProgramStep op, const Sampled& c)
    {
        Emit(op, static_cast<unsigned>(constants->size()));
        constants->push_back(c);
    }
    // The live operand's code is dropped: the result is the constant c.
    Value Drop(const Value& live, const Sampled& c)
    {
        code->resize(live.from);
        return Fixed(c);
    }

    Value Leaf(unsigned k)
    {
        if (spans[k].Empty()) return Fixed(Sampled{false, outside[k]});
        rowByRuns = rowByRuns && byRuns[k] != 0;
        const Value v = Live(angleFixed[k] != 0, static_cast<unsigned>(code->size()));
        Emit(StepFigure, k);
        return v;
    }
    Value Not(const Value& a)
    {
        if (!a.live) return Fixed(SampleMeaning::Not(a.c));
        Emit(StepNot);
        return a;
    }
    // The steps of a plane's code (folded once more for a row of it).
    Value Constant(unsigned k) const { return Fixed(inConstants[k]); }
    void Holds(Value& v, bool holds)
    {
        if (v.live)
            Emit(StepHolds, holds ? 1u : 0u);
        else
            v.c.holds = holds;
    }
    void Material(Value& v, unsigned k)
    {
        if (v.live)
            Emit(StepMaterial, inConstants[k]);
        else
            v.c.value.material = inConstants[k].value.material;
    }
    void Angle(Value& v, unsigned k)
    {
        const Sampled& c = inConstants[k];
        if (!v.live) {
            v.c.value.angleIndex = c.value.angleIndex;
            return;
        }
        Emit(StepAngle, c);
        v.angleFixed = c.value.angleIndex == -1;
    }
    void Fallback(Value& v, unsigned k)
    {
        const Sampled& c = inConstants[k];
        if (!v.live) {
            if (!v.c.holds) v.c = c;
            return;
        }
        Emit(StepFallback, c);
        v.angleFixed = v.angleFixed && c.value.angleIndex == -1;
    }
    Value And(const Value& a, const Value& b) { return Join(a, b, StepAnd, false); }
    Value Or(const Value& a, const Value& b) { return Join(a, b, StepOr, true); }
    Value Over(const Value& a, const Value& b) { return Overlay(a, b); }

private:
    // AND (decider false) and OR (decider true): a constant left operand
    // equal to the decider decides whether the point holds, and the left
    // operand gives the composition, the right one the angle index.
    Value Join(const Value& a, const Value& b, ProgramStep op, bool decider)
    {
        if (!a.live && !b.live)
            return Fixed(op == StepAnd ? SampleMeaning::And(a.c, b.c) : SampleMeaning::Or(a.c, b.c));
        if (a.live && b.live) {
            Emit(op);
            return Live(b.angleFixed, a.from);
        }
        if (!a.live) {
            if (a.c.holds == decider && b.angleFixed)
                return Drop(b, Sampled{decider, SampleValue{a.c.value.material, -1}});
            if (a.c.holds == decider) Emit(StepHolds, decider ? 1u : 0u);
            Emit(StepMaterial, a.c);
            return b;
        }
        if (b.c.holds == decider) Emit(StepHolds, decider ? 1u : 0u);
        if (!(a.angleFixed && b.c.value.angleIndex == -1)) Emit(StepAngle, b.c);
        return Live(b.c.value.angleIndex == -1, a.from);
    }
    Value Overlay(const Value& a, const Value& b)
    {
        if (!a.live && !b.live) return Fixed(SampleMeaning::Over(a.c, b.c));
        if (a.live && b.live) {
            Emit(StepOver);
            return Live(a.angleFixed && b.angleFixed, a.from);
        }
        if (!a.live) {
            if (a.c.holds) return Drop(b, a.c);
            Emit(StepFallback, a.c);
            return Live(b.angleFixed && a.c.value.angleIndex == -1, b.from);
        }
        if (!b.c.holds) return a;
        Emit(StepFallback, b.c);
        return Live(a.angleFixed && b.c.value.angleIndex == -1, a.from);
    }
};

#endif
