#include "shapegen/Figures/FigureMovable.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "General/Definitions.h"
#include "General/Messages.h"
#include "shapegen/Figures/DataFile.h"

FigureMovable::FigureMovable()
{
    isMovable = true;
    rot.Unity();
    rotInv.Unity();
}

FigureMovable::~FigureMovable() {}

void FigureMovable::Init()
{
    Figure::Init();
    rot.Unity();
    rotInv.Unity();
    shiftA.Clear();
    shiftB.Clear();
}

void FigureMovable::PostInit(const Vect3<double>&, const Vect3<double>&) {}

Vect3<double> FigureMovable::TransformForward(const Vect3<double>& own) { return rot * (own + shiftA) + shiftB; }

Vect3<double> FigureMovable::TransformBackward(const Vect3<double>& g) { return rotInv * (g - shiftB) - shiftA; }

bool FigureMovable::ProcessAlphaParam(const char* token)
{
    std::string name;
    if (!TakeFileName(token, MaxNameLength, "FigureMovable", name)) return false;
    DataFile file(name.c_str(), "FigureMovable::ProcessAlphaParam", "");
    if (!file.IsOpen()) return false;
    char line[MaxNameLength + 1];
    while (file.NextPiece(line, sizeof(line))) {
        double v[3];
        NumberList numbers(line);
        const size_t n = numbers.Reals(v, 3);
        for (size_t i = 0; i < n; ++i) param.push_back(v[i]);
    }
    return true;
}

// Truncation toward zero to a 16-bit integer, keeping its low byte; values
// that no integer holds give 0.
static unsigned char CompositionByte(double v)
{
    if (!(std::fabs(v) < 9.0e18)) return 0;
    const long long t = static_cast<long long>(v);
    return static_cast<unsigned char>(static_cast<unsigned long long>(t) & 0xFFu);
}

const char* FigureMovable::ProcessOperator(const char* text)
{
    const size_t len = std::strcspn(text, "(,)");
    const std::string keyword(text, len);
    const char* args = text[len] != '\0' ? text + len + 1 : text + len;
    const bool known = keyword == StringShiftA || keyword == StringShiftB || keyword == StringRotate ||
                       keyword == StringCompose || keyword == StringCut;
    if (!known) {
        Message("FigureMovable::ProcessOperator. Invalid keyword %s.\n", keyword.c_str());
        return nullptr;
    }
    size_t close = NoClosingParenthesis;
    if (keyword == StringShiftA || keyword == StringShiftB) {
        Vect3<double> v;
        close = Process3dVector(args, v);
        if (close != NoClosingParenthesis) (keyword == StringShiftA ? shiftA : shiftB) += v;
    } else if (keyword == StringRotate) {
        Axis a = AxisEnd;
        double angle = 0.0;
        close = ProcessRotate(args, a, angle);
        if (close != NoClosingParenthesis) {
            const double phi = Pi * angle / 180.0;
            rot.LeftInPlace(Matc3<double>(a, phi));
            rotInv.RightInPlace(Matc3<double>(a, -phi));
        }
    } else if (keyword == StringCompose) {
        Vect3<double> m;
        close = Process3dVector(args, m);
        if (close != NoClosingParenthesis) {
            material.Set(CompositionByte(m[0]), CompositionByte(m[1]), CompositionByte(m[2]));
            if (m[0] != m[1] || m[1] != m[2]) isIsotropic = false;
        }
    } else {
        Vect3<double> n, p;
        close = Process6dVector(args, n, p);
        if (close != NoClosingParenthesis) {
            cutN = n.Ort();
            cutP = p;
            const double d = cutN.Scalar(cutP);
            cutSign = d >= 0 ? SignNegative : SignPositive;
            Message("%lf %lf\n", d, cutN.Scalar(cutP - cutN * 100.0));
        }
    }
    if (close == NoClosingParenthesis) {
        Message("FigureMovable::ProcessOperator. Operator %s has no closing parenthesis.\n", keyword.c_str());
        return nullptr;
    }
    return args + close;
}
