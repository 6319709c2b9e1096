#ifndef SHAPEGEN_PROGRAMCODE_H
#define SHAPEGEN_PROGRAMCODE_H

#include <cstddef>

#include "shapegen/Opcode.h"

// The postfix code of a construction expression and the one walk over it.
//
// A program's code holds figure pushes and the set operators of the
// operator table (Opcode.h). The code of one lattice row, specialized from
// it (Program::RowSpan), may hold the steps that stand for an operand the
// row alone decides: a constant, and the changes that folding that
// constant into its operator leaves on the other operand.
enum ProgramStep : unsigned char {
    StepFigure, // push figure arg
    StepAnd,    // the set operators, as the table says
    StepOr,
    StepOver,
    StepNot,
    StepConstant, // push row constant arg
    StepHolds,    // the top holds (arg 1) or not (arg 0); its value is kept
    StepMaterial, // the top takes the composition of row constant arg
    StepAngle,    // the top takes the angle index of row constant arg
    StepFallback, // a top that does not hold becomes row constant arg
    StepEnd
};

struct ProgramInstruction {
    ProgramStep op;
    unsigned arg;
};

// The step of a set operator (AND, OR, OVER, NOT); StepEnd for the others.
ProgramStep StepOfOpcode(OpcodeKind kind);
// The operator of a set-operator step; OpcodeKindEnd for the others.
OpcodeKind OpcodeOfStep(ProgramStep step);

// Runs code[0, n) over a domain: a type with a Value and, for each step,
// what it means there (Leaf(k) for figure k, Not(a), And(a, b), Or(a, b), Over(a, b),
// and, for a domain that runs a row's code, Constant(k), Holds(v, b),
// Material(v, k), Angle(v, k), Fallback(v, k)). stack has room for n values.
// A domain with `checked` set also refuses an operator without its operands
// (false); the others are given valid code only. result is the last value
// on the stack; depth how many are left.
template <class Domain>
bool WalkCode(const ProgramInstruction* code, size_t n, Domain& d, typename Domain::Value* stack,
              typename Domain::Value& result, size_t& depth)
{
    size_t top = 0;
    for (const ProgramInstruction* in = code, *end = code + n; in != end; ++in) {
        if (Domain::checked) {
            const size_t wanted = in->op == StepFigure || in->op == StepConstant ? 0 : in->op == StepNot ? 1 : 2;
            if (top < wanted || in->op >= StepEnd) return false;
        }
        typename Domain::Value* t = stack + top;
        switch (in->op) {
        case StepFigure:
            *t = d.Leaf(in->arg);
            ++top;
            break;
        case StepAnd:
            t[-2] = d.And(t[-2], t[-1]);
            --top;
            break;
        case StepOr:
            t[-2] = d.Or(t[-2], t[-1]);
            --top;
            break;
        case StepOver:
            t[-2] = d.Over(t[-2], t[-1]);
            --top;
            break;
        case StepNot:
            t[-1] = d.Not(t[-1]);
            break;
        case StepConstant:
            if constexpr (Domain::rowSteps) *t = d.Constant(in->arg);
            ++top;
            break;
        case StepHolds:
            if constexpr (Domain::rowSteps) d.Holds(t[-1], in->arg != 0);
            break;
        case StepMaterial:
            if constexpr (Domain::rowSteps) d.Material(t[-1], in->arg);
            break;
        case StepAngle:
            if constexpr (Domain::rowSteps) d.Angle(t[-1], in->arg);
            break;
        case StepFallback:
            if constexpr (Domain::rowSteps) d.Fallback(t[-1], in->arg);
            break;
        case StepEnd:
            break;
        }
    }
    depth = top;
    if (top > 0) result = stack[top - 1];
    return true;
}

#endif
