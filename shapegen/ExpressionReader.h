#ifndef SHAPEGEN_EXPRESSIONREADER_H
#define SHAPEGEN_EXPRESSIONREADER_H

#include <cstddef>
#include <vector>

#include "shapegen/Opcode.h"
#include "shapegen/Program.h"

// Turns the operands and operators of an expression, given in the order
// written, into the program's postfix code by the operator table's
// precedence (Opcode.h): binary operators group from the left, NOT applies
// to the operand after it, parentheses group. It knows where an operand is
// expected (at the start, after a binary operator, NOT and an opening
// parenthesis) and where an operator is (after an operand and a closing
// parenthesis); each call says whether its token may stand where it does.
class ExpressionReader {
public:
    explicit ExpressionReader(Program& p) : program(p) {}

    bool WantsOperand() const { return operand; }
    // An operand (a figure, pushed by the caller) was read.
    void Operand() { operand = false; }
    // A binary set operator; false where an operand is expected.
    bool Binary(OpcodeKind kind);
    // NOT or an opening parenthesis at offset at; false where an operator
    // is expected.
    bool Prefix(OpcodeKind kind, size_t at);
    enum CloseResult { Closed, NoOpening, NoOperand };
    // A closing parenthesis: NoOpening when no '(' is open, NoOperand where
    // an operand is expected.
    CloseResult Close();
    // The end of the expression: applies what is pending; false when a '('
    // is still open (the offsets of those still open: Openings()).
    bool Finish();
    const std::vector<size_t>& Openings() const { return openings; }

private:
    Program& program;
    bool operand = true;
    std::vector<OpcodeKind> pending;
    std::vector<size_t> openings; // offsets of the '(' not yet closed
};

#endif
