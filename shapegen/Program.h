#ifndef SHAPEGEN_PROGRAM_H
#define SHAPEGEN_PROGRAM_H

#include <algorithm>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "General/Vect3.h"
#include "shapegen/Figures/Figure.h"
#include "shapegen/LatticeBounds.h"
#include "shapegen/Opcode.h"
#include "shapegen/OpcodeDomains.h"
#include "shapegen/ProgramCode.h"

// A construction expression compiled once: its figures, owned here in the
// order written, and a flat postfix sequence of instructions (push figure k,
// or apply a set operator of the operator table) evaluated by one loop.
//
// Evaluation is const and keeps no state: each caller passes its own
// Scratch (made by MakeScratch), so several threads may evaluate one program
// at once. AND and OR give the composition triple of their left operand and
// the angle index of their right one (so the last figure of the sequence
// decides the angle index); NOT keeps its operand's; OVER gives those of
// the first operand that holds the point.
class Program {
public:
    using Instruction = ProgramInstruction;
    using Span = RowSpanValue;
    // A run of points of one row that the expression holds, all with one
    // composition triple and angle index.
    using Run = RowRun;
    // Working room of one evaluating caller, and the code of the row it
    // evaluates (RowSpan makes it).
    struct Scratch {
        std::vector<Sampled> samples;
        std::vector<Span> spans;
        std::vector<Span> figureSpans;               // each figure's span on the row
        std::vector<Span> figureRuns;                // each live figure's run on the row
        std::vector<unsigned long long> figureMasks; // the pieces of the row each run covers
        std::vector<unsigned long long> masks;
        std::vector<FoldDomain::Value> folds;
        std::vector<Instruction> row;   // the row's code
        std::vector<Sampled> constants; // the row's constants
        bool rowByRuns = false;
        bool rowOneFigure = false; // the row's code is one figure
        // The code of the x-plane of the last StartPlane and its constants.
        std::vector<Instruction> plane;
        std::vector<Sampled> planeConstants;
        int planeX = 0;
        bool planeSet = false;
        std::vector<int> breaks;
        std::vector<Run> runs;
        SampleScratch sample;
        // Which figures were live when the row's code was made, and from
        // which code (the plane's or the program's): a row with the same
        // live figures has the same code, so it is kept (rowHolds: whether
        // it holds any point).
        std::vector<unsigned char> rowLive;
        bool rowKept = false, rowFromPlane = false, rowHolds = false;
    };

    // Appends the figure and an instruction that pushes it.
    void PushFigure(std::unique_ptr<Figure> f);
    // Appends a set operator (AND, OR, OVER, NOT); any other makes the
    // program invalid.
    void PushOperator(OpcodeKind op);
    void Clear();
    // Whether the sequence reduces to exactly one value.
    bool IsValid() const;
    // Notes the bounds of every figure; called once the figures are
    // complete (after their PostInit) and before the first evaluation.
    void Prepare();

    bool Empty() const { return written.empty(); }
    // The sequence as written (Print shows it); evaluation runs it with
    // every NOT NOT folded away.
    const std::vector<Instruction>& Code() const { return written; }
    const std::vector<std::unique_ptr<Figure>>& Figures() const { return figures; }

    // Room for this program's evaluation.
    void MakeScratch(Scratch& s) const;
    // Whether the expression holds lattice point p; value receives the
    // composition triple and angle index it gives there. The program must be
    // valid and prepared, s made for it.
    bool Evaluate(const Vect3<short int>& p, SampleValue& value, Scratch& s) const;
    // Box of every point the expression can accept: AND intersects, OR and
    // OVER join, NOT is unbounded. From the figures' Bounds(), so
    // independent of the construction limits.
    LatticeBounds Bounds() const;
    // The same from the figures' ScanBounds(): what the scan of these
    // limits must cover.
    LatticeBounds ScanBounds() const;
    // Specializes the program for the plane x, as RowSpan does for a row:
    // the rows of that plane are then specialized from it. False when the
    // expression holds no point of the plane.
    bool StartPlane(int x, Scratch& s) const;
    // Narrows [z0, z1] to the points of the row (x, y) the expression can
    // accept, from the figures' bounds and row spans; false when it accepts
    // none of them. Otherwise it leaves in s the row's code: the program
    // specialized for the row, without the figures that hold no point of it
    // (EvaluateOnRow, RowRuns and RowByRuns use it).
    bool RowSpan(int x, int y, int& z0, int& z1, Scratch& s) const;
    // Evaluate for a point of the row of the last RowSpan, by its code:
    // the same result, from only the figures live on the row.
    bool EvaluateOnRow(const Vect3<short int>& p, SampleValue& value, Scratch& s) const;
    // Whether every figure's points form one run along each row
    // (Figure::ConvexAlongRows): then every row is scanned by runs.
    bool ByRuns() const { return !byRuns.empty() && std::find(byRuns.begin(), byRuns.end(), 0) == byRuns.end(); }
    // Whether RowRuns gives the points of the row of the last RowSpan: every
    // figure live on it forms one run along it (Figure::ConvexAlongRows), so
    // that RowRuns finds the row's points without asking each one, or the
    // row's code is one figure, which samples the row itself
    // (Figure::SampleRow).
    bool RowByRuns(const Scratch& s) const { return s.rowByRuns; }
    // The runs of points of the row (x, y, z0..z1) of the last RowSpan that
    // the expression holds, in ascending order, with their values, into
    // s.runs; each live figure's run is found from its ends, or the one
    // figure samples the row. Only when RowByRuns.
    void RowRuns(int x, int y, int z0, int z1, Scratch& s) const;
    // The name of every entry of the sequence (a figure's name, an
    // operator's keyword), one per line.
    void Print(std::ostream& os) const;

private:
    std::vector<std::unique_ptr<Figure>> figures;
    std::vector<Instruction> written;
    std::vector<Instruction> code; // written, NOT NOT folded
    bool invalidOperator = false;
    // Of each figure, noted by Prepare: its scan bounds, the value its
    // Sample gives a point it does not hold, whether it is convex along
    // rows and whether its angle index is always -1.
    std::vector<LatticeBounds> figureBounds;
    std::vector<SampleValue> outside;
    std::vector<unsigned char> byRuns, angleFixed;
    bool uniform = false; // every figure gives every point one value
    // The pieces of the row between s.breaks that the row's code holds,
    // one bit each (at most 64 pieces), from each live figure's run.
    unsigned long long HeldPieces(Scratch& s) const;
    bool Fold(const std::vector<Instruction>& from, const std::vector<Sampled>* fromConstants,
              std::vector<Instruction>& to, std::vector<Sampled>& toConstants, Scratch& s) const;
    // Bounds (scan false) or ScanBounds (scan true).
    LatticeBounds Combined(bool scan) const;
};

#endif
