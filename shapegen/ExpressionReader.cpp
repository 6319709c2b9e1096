/*
 * Turns infix operators into the postfix order of program: pending stacks operators and opening
 * parentheses until precedence, a closing parenthesis or the end releases them, and operand is
 * true while an operand is awaited.
 */
#include "shapegen/ExpressionReader.h"

namespace {

bool IsSetOperator(OpcodeKind k) { return k != OpcodeKindEnd && OpcodeInfo(k).operands > 0; }

} // namespace

bool ExpressionReader::Binary(OpcodeKind kind)
{
    if (operand) return false;
    // Operators of the same or a higher precedence are applied first:
    // binary operators group from the left, a pending NOT applies to the
    // operand before.
    const int precedence = OpcodeInfo(kind).precedence;
    // With precedences 1 and 2 pending, an arriving 2 moves the 2 to program and leaves the 1.
    while (!pending.empty() && IsSetOperator(pending.back()) && OpcodeInfo(pending.back()).precedence >= precedence) {
        program.PushOperator(pending.back());
        pending.pop_back();
    }
    pending.push_back(kind);
    operand = true;
    return true;
}

bool ExpressionReader::Prefix(OpcodeKind kind, size_t at)
{
    if (!operand) return false;
    // operand stays true, as the prefix still awaits its operand.
    pending.push_back(kind);
    if (kind == OpcodeKindOpenPar) openings.push_back(at);
    return true;
}

ExpressionReader::CloseResult ExpressionReader::Close()
{
    while (!pending.empty() && pending.back() != OpcodeKindOpenPar) {
        program.PushOperator(pending.back());
        pending.pop_back();
    }
    if (pending.empty()) return NoOpening;
    if (operand) return NoOperand;
    // operand stays false: the closed group counts as one operand.
    pending.pop_back();
    openings.pop_back();
    return Closed;
}

bool ExpressionReader::Finish()
{
    for (; !pending.empty(); pending.pop_back()) {
        // This parenthesis was never closed; its offset remains in openings.
        if (pending.back() == OpcodeKindOpenPar) return false;
        program.PushOperator(pending.back());
    }
    return true;
}
