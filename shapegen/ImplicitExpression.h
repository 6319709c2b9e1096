#ifndef SHAPEGEN_IMPLICITEXPRESSION_H
#define SHAPEGEN_IMPLICITEXPRESSION_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "General/Vect3.h"

// A real expression of a point (x, y, z), read once into a flat tape and
// evaluated without text work, at a point or over a box (interval
// arithmetic: the result's range holds the value at every point of the box).
//
// Grammar: numbers (decimal, with an optional exponent: 1.5, 2e-3); the
// variables x, y, z, r (= sqrt(x^2 + y^2 + z^2)) and rho (= sqrt(x^2 + y^2));
// the constants pi and e; unary minus; + - * / and ^ (right-associative and
// binding tighter than unary minus: -x^2 = -(x^2), 2^3^2 = 2^9);
// parentheses; the functions sqrt abs exp log sin cos tan (one argument) and
// atan2 min max pow (two). Blanks are skipped. Names are case-sensitive.
//
// The operations, their names and how many operands they take: one table.
#define SHAPEGEN_IMPLICIT_OPS(X)                                                                                       \
    X(Const, "", 0)                                                                                                    \
    X(VarX, "x", 0)                                                                                                    \
    X(VarY, "y", 0)                                                                                                    \
    X(VarZ, "z", 0)                                                                                                    \
    X(VarR, "r", 0)                                                                                                    \
    X(VarRho, "rho", 0)                                                                                                \
    X(Neg, "", 1)                                                                                                      \
    X(Square, "", 1)                                                                                                   \
    X(Sqrt, "sqrt", 1)                                                                                                 \
    X(Abs, "abs", 1)                                                                                                   \
    X(Exp, "exp", 1)                                                                                                   \
    X(Log, "log", 1)                                                                                                   \
    X(Sin, "sin", 1)                                                                                                   \
    X(Cos, "cos", 1)                                                                                                   \
    X(Tan, "tan", 1)                                                                                                   \
    X(AddConst, "", 1)                                                                                                 \
    X(SubConst, "", 1)                                                                                                 \
    X(MulConst, "", 1)                                                                                                 \
    X(DivConst, "", 1)                                                                                                 \
    X(PowConst, "", 1)                                                                                                 \
    X(Add, "", 2)                                                                                                      \
    X(Sub, "", 2)                                                                                                      \
    X(Mul, "", 2)                                                                                                      \
    X(Div, "", 2)                                                                                                      \
    X(Pow, "pow", 2)                                                                                                   \
    X(Atan2, "atan2", 2)                                                                                               \
    X(Min, "min", 2)                                                                                                   \
    X(Max, "max", 2)

enum ImplicitOp : std::uint8_t {
#define SHAPEGEN_IMPLICIT_OP_ENUM(id, name, arity) Implicit##id,
    SHAPEGEN_IMPLICIT_OPS(SHAPEGEN_IMPLICIT_OP_ENUM)
#undef SHAPEGEN_IMPLICIT_OP_ENUM
        ImplicitOpEnd
};

// A closed range of reals; empty (lo > hi) where the expression has no value
// at any point of the box (the square root of a negative range, say).
struct ImplicitRange {
    double lo, hi;
    bool Empty() const { return !(lo <= hi); }
};

class ImplicitExpression {
public:
    // One step of the tape: writes its slot from the slots a and b of
    // earlier steps (a constant: from value; an operation with a constant
    // right operand, AddConst ... PowConst: from slot a and value).
    struct Step {
        ImplicitOp op;
        std::uint32_t a, b;
        double value;
    };

    // Reads text; false with the error's offset in text (0-based) and a
    // sentence saying what is wrong there (the tape is then empty).
    bool Parse(const std::string& text, size_t& errorAt, std::string& error);
    bool Empty() const { return tape.empty(); }
    const std::vector<Step>& Tape() const { return tape; }

    // The value at p; slots is the caller's working room (grown on first
    // use). NaN where the expression has no value.
    double Evaluate(const Vect3<double>& p, std::vector<double>& slots) const;
    // The range over the box [lo, hi]; ranges is the caller's working room.
    ImplicitRange Range(const Vect3<double>& lo, const Vect3<double>& hi, std::vector<ImplicitRange>& ranges) const;
    // Whether some point of the box may have a value <= 0.
    bool MayHold(const Vect3<double>& lo, const Vect3<double>& hi, std::vector<ImplicitRange>& ranges) const;
    // A box within [-reach, reach]^3 that holds every point whose value is
    // <= 0, found by shrinking each face while the intervals exclude the slab
    // it leaves; false when a face stays at reach (the set is not bounded
    // there). A set without a point gives the box of the origin.
    bool Bound(double reach, Vect3<double>& lo, Vect3<double>& hi) const;

private:
    std::vector<Step> tape;
};

#endif
