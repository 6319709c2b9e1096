#ifndef SHAPEGEN_PROGRAM_H
#define SHAPEGEN_PROGRAM_H

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "General/Vect3.h"
#include "shapegen/Figures/Figure.h"
#include "shapegen/LatticeBounds.h"
#include "shapegen/Opcode.h"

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
    struct Instruction {
        OpcodeKind op; // OpcodeKindEnd: push figure `figure`
        size_t figure;
    };
    struct Operand {
        int value;
        SampleValue sample;
    };
    struct Span {
        int z0, z1; // z0 > z1: no point
    };
    // Working room of one evaluating caller.
    struct Scratch {
        std::vector<Operand> operands;
        std::vector<Span> spans;
        std::vector<Span> figureRuns;
        std::vector<int> breaks;
        std::vector<int> bits;
        std::vector<Span> runs;
        SampleScratch sample;
    };

    // One step of the string as the parser read it, in the order written,
    // for a report on the text (offsets into the trimmed string): a figure
    // (Figures()[figure]; its own record says what its text held), a set
    // operator, parenthesis or ';', or a '^' statement.
    struct TextEntry {
        enum Kind { FigureText, OperatorText, StatementText };
        Kind kind = FigureText;
        std::string name;
        size_t position = 0;  // of the name
        size_t textStart = 0; // a figure's or statement's text: after the character that follows the name
        size_t figure = 0;
        bool nameAndParenthesis = true;  // a figure's '(' follows its name directly
        std::vector<size_t> emptyFields; // a figure's empty fields (",," or ",)"): the offset of each second mark
        std::vector<double> numbers;     // a statement's numbers as read
    };
    static constexpr size_t NothingUnread = static_cast<size_t>(-1);

    // The record of the text; the parser adds to it as it reads.
    void NoteText(const TextEntry& e) { texts.push_back(e); }
    const std::vector<TextEntry>& Texts() const { return texts; }
    // A last word without parentheses that the parser did not read.
    void NoteUnread(size_t position, const std::string& word)
    {
        unreadPosition = position;
        unreadWord = word;
    }
    size_t UnreadPosition() const { return unreadPosition; }
    const std::string& UnreadWord() const { return unreadWord; }

    // Appends the figure and an instruction that pushes it.
    void PushFigure(std::unique_ptr<Figure> f);
    // Appends a set operator (AND, OR, OVER, NOT).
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
    // Narrows [z0, z1] to the points of the row (x, y) the expression can
    // accept, from the figures' bounds and row spans; false when it accepts
    // none of them.
    bool RowSpan(int x, int y, int& z0, int& z1, Scratch& s) const;
    // Whether every figure's points form one run along each row
    // (Figure::ConvexAlongRows): then RowRuns finds a row's points without
    // asking each one.
    bool ByRuns() const { return byRuns; }
    // The runs of points of the row (x, y, z0..z1) the expression holds, in
    // ascending order, into s.runs; each figure's run is found from its
    // ends, and within a run the composition and angle index are those of
    // its first point. Only when ByRuns().
    void RowRuns(int x, int y, int z0, int z1, Scratch& s) const;
    // The name of every entry of the sequence (a figure's name, an
    // operator's keyword), one per line.
    void Print(std::ostream& os) const;

private:
    std::vector<std::unique_ptr<Figure>> figures;
    std::vector<Instruction> written;
    std::vector<Instruction> code; // written, NOT NOT folded
    std::vector<LatticeBounds> figureBounds;
    std::vector<TextEntry> texts;
    size_t unreadPosition = NothingUnread;
    std::string unreadWord;
    // Bounds (scan false) or ScanBounds (scan true).
    LatticeBounds Combined(bool scan) const;
    bool byRuns = false;
};

#endif
