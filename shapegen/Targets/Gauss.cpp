#include "shapegen/Targets/Gauss.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "General/Definitions.h"
#include "General/Messages.h"
#include "General/TextInput.h"
#include "shapegen/Figures/DataFile.h"

REGISTER_FIGURE(Gauss)

namespace {

const double Sqrt2 = 1.4142135623730951;

// The grid's nodes are close enough that the series moves by at most about
// this much between a direction and its nearest node.
const double GridTarget = 0.5;

// Lines of the coefficient file hold at most this many characters.
const int LineSize = 256;

// Sum of |a_l0|^2 + 2 sum_(m=1..l) |a_lm|^2 over the degrees l0 ... l1.
double Variance(const Array2F<Complex>& alm, int l0, int l1)
{
    double v = 0;
    for (int l = l0; l <= l1; ++l) {
        v += alm.Value(l, 0).modSquared();
        for (int m = 1; m <= l; ++m) v += 2 * alm.Value(l, m).modSquared();
    }
    return v;
}

// Numbers at the start of a line, separated by blanks: two reals; an
// integer; two integers and two reals. False when one is missing or an
// integer is out of the int range.
bool ReadReal(const char* text, double& a, double& b)
{
    const char* next = ReadNumber(text, a);
    if (next == nullptr) return false;
    return ReadNumber(next, b) != nullptr;
}

bool ReadInt(const char* text, int& v, const char** rest = nullptr)
{
    long n = 0;
    bool outOfRange = false;
    const char* end = ReadInteger(text, n, &outOfRange);
    if (end == nullptr || outOfRange || n < INT_MIN || n > INT_MAX) return false;
    v = static_cast<int>(n);
    if (rest) *rest = end;
    return true;
}

bool ReadInt(const char* text, int& l, int& m, double& re, double& im)
{
    const char* p = text;
    return ReadInt(p, l, &p) && ReadInt(p, m, &p) && ReadReal(p, re, im);
}

} // namespace

Gauss::Gauss()
    : s2lmax(0), f1(0), degrees(0), radiusBound(HUGE_VAL), radiusInner(0), seriesMargin(0), gridRows(0), gridColumns(0),
      slope(0), latticePoints(0), tableRows(0), tableMargin(0)
{
}

bool Gauss::OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const
{
    // A point is inside only when the truncation of its distance is within
    // the bound, so its distance is below the bound plus one.
    if (!(radiusBound < 1e9)) return false;
    const double reach = std::floor(radiusBound) + 1;
    hi.Set(reach, reach, reach);
    lo = -hi;
    return true;
}

Gauss::~Gauss() {}

bool Gauss::ProcessAlphaParam(const char* token) { return TakeFileName(token, MaxNameLength, "Gauss", fileName); }

void Gauss::PostInit(const Vect3<double>& minn, const Vect3<double>& maxx)
{
    FigureOriented::PostInit(minn, maxx);
    // A figure parsed before its limits are known (the request finds them
    // from the bounds) sees limits of one point: its grid and table are then
    // sized for a large lattice.
    latticePoints = 1;
    for (int k = 0; k < 3; ++k) latticePoints *= std::max(0.0, std::floor(maxx[k] - minn[k]) + 1);
    if (latticePoints <= 1) latticePoints = HUGE_VAL;
    VerticesAndNormals();
}

bool Gauss::DimensionAlm(int lmax)
{
    alm.Deallocate();
    if (!alm.Dimension(static_cast<size_t>(lmax) + 1, static_cast<size_t>(lmax) + 1)) {
        Message("Gauss::VerticesAndNormals. Cannot allocate coefficients.\n");
        return false;
    }
    return true;
}

void Gauss::Fail(const char* message)
{
    MessageText(message);
    alm.Clear();
    degrees = 0;
    radiusBound = HUGE_VAL;
    radiusInner = 0;
    s2lmax = 0;
    gridRows = gridColumns = 0;
    gridSeries.clear();
}

Complex Gauss::GetAlm(int l, int m) const
{
    if (l < 0 || m < 0 || alm.GetData() == nullptr || static_cast<size_t>(l) >= alm.GetSize(0) ||
        static_cast<size_t>(m) >= alm.GetSize(1))
        return Complex();
    return alm.Value(l, m);
}

void Gauss::VerticesAndNormals()
{
    static const char* const wrongParameters = "Gauss::VerticesAndNormals. Wrong parameters of Gauss.\n";
    degrees = 0;
    radiusBound = HUGE_VAL;
    radiusInner = 0;
    s2lmax = 0;
    gridRows = gridColumns = 0;
    gridSeries.clear();
    const double beta = param[Beta];
    if (beta == 0) {
        // The file gives Lmax and sizes the coefficients itself.
        if (!AlmReader()) {
            Fail("Gauss::VerticesAndNormals. Almreader failed.\n");
            return;
        }
        degrees = nint_(param[Lmax]);
        s2lmax = Variance(alm, 0, degrees - 1) / FourPi;
        PrepareSeries();
        return;
    }

    const int lmax = nint_(param[Lmax]);
    const double s2 = param[S2];
    if (lmax < 0 || lmax > MaxLmax || beta <= 1 || !(s2 >= 0)) {
        alm.Deallocate();
        MessageText(wrongParameters);
        return;
    }
    if (!DimensionAlm(lmax)) return;
    f1 = 0;
    // The first draw restarts the generator, so a seed always gives one body.
    int seed = nint_(param[Iseed]);
    if (seed > 0) seed = -seed;
    for (int l = 1; l <= lmax; ++l) {
        alm.Value(l, 0) = Complex(Gasdev(seed), 0);
        seed = 1;
        for (int m = 1; m <= l; ++m) {
            const double g = Gasdev(seed);
            const double g2 = Gasdev(seed);
            alm.Value(l, m) = Complex(g / Sqrt2, g2 / Sqrt2);
        }
    }
    if (lmax >= 1) {
        const double d1 = std::sqrt(s2 * f1 * FourPi / 3);
        alm.Value(1, 0) = alm.Value(1, 0) * d1;
        alm.Value(1, 1) = alm.Value(1, 1) * d1;
    }
    double sumBeta = 0;
    for (int l = 2; l <= lmax; ++l) sumBeta += std::pow(l, -beta);
    const double t = s2 * (1 - f1) * FourPi / sumBeta;
    for (int l = 2; l <= lmax; ++l) {
        const double d = std::sqrt(t / (std::pow(l, beta) * (2 * l + 1)));
        for (int m = 0; m <= l; ++m) alm.Value(l, m) = alm.Value(l, m) * d;
    }
    double v = Variance(alm, 0, lmax);
    // Without any term (Lmax below 2 or S2 = 0) there is nothing to scale.
    if (v > 0) {
        const double d = std::sqrt(s2 / (v / FourPi));
        for (int l = 1; l <= lmax; ++l)
            for (int m = 1; m <= l; ++m) alm.Value(l, m) = alm.Value(l, m) * d;
        v = Variance(alm, 0, lmax);
    }
    degrees = lmax;
    s2lmax = v / FourPi;
    PrepareSeries();
}

// The recurrence factors of Rgspher depend on l and m only. The radius
// bounds: the degree-l terms are a sum of coefficients times N_lm P_l^m
// e^(i m phi), whose squares sum to (2l + 1) / 4pi in every direction (the
// addition theorem), so by Cauchy-Schwarz the degree adds at most
// sqrt((2l + 1) / 4pi) times the length of its coefficient vector (Re a_l0
// and a_lm twice for m > 0) to |s|. A margin covers the rounding of the
// evaluated series, so that a point the bounds decide gets the answer the
// series would give.
void Gauss::PrepareSeries()
{
    recurrence.assign(static_cast<size_t>(degrees) * static_cast<size_t>(degrees), 0.0);
    for (int l = 1; l < degrees; ++l)
        for (int m = 0; m < l; ++m)
            recurrence[static_cast<size_t>(l) * degrees + m] =
                std::sqrt((4.0 * l * l - 1) / (static_cast<double>(l) * l - static_cast<double>(m) * m));
    double smax = 0, terms = 0;
    slope = 0;
    tail.assign(static_cast<size_t>(std::max(degrees, 0)) + 1, 0.0);
    for (int l = 0; l < degrees; ++l) {
        double squares = 0, sizes = 0;
        for (int m = 0; m <= l; ++m) {
            const Complex& a = alm.Value(l, m);
            squares += m == 0 ? a.re * a.re : 2 * (a.re * a.re + a.im * a.im);
            sizes += (m == 0 ? 1 : 2) * std::hypot(a.re, a.im);
        }
        const double f = std::sqrt((2.0 * l + 1) / FourPi);
        smax += f * std::sqrt(squares);
        tail[static_cast<size_t>(l)] = f * std::sqrt(squares);
        // The gradients on the sphere of the degree's functions square-sum
        // to l (l + 1) (2l + 1) / 4pi (the Laplacian of the addition
        // theorem), so the degree changes s by at most sqrt(l (l + 1)) times
        // its bound per radian: slope bounds the whole series' gradient.
        slope += std::sqrt(static_cast<double>(l) * (l + 1)) * f * std::sqrt(squares);
        // |N_lm P_l^m| <= f: the terms' sizes bound the rounding.
        terms += f * sizes;
    }
    for (int l = degrees - 1; l >= 0; --l) tail[static_cast<size_t>(l)] += tail[static_cast<size_t>(l) + 1];
    const double margin = 1e-9 * (1 + smax) + 1e-12 * terms * (degrees + 1.0) * (degrees + 1.0);
    seriesMargin = 2 * margin;
    const double scale = std::sqrt(1 + param[S2]);
    radiusBound = std::exp(smax + margin) / scale;
    radiusInner = std::exp(-(smax + margin)) / scale;
    if (!(radiusBound >= 0)) radiusBound = HUGE_VAL;
    if (!(radiusInner >= 0) || !(radiusInner <= radiusBound)) radiusInner = 0;
    PrepareGrid();
    PrepareTable();
}

// A row of nodes shares its polar angle: the normalised Legendre functions
// (the recurrence of Series) are summed with the coefficients once per row,
// A_m = sum_l Q_lm a_lm, and each node adds up the orders only,
// s = sum_m w_m Re(A_m e^(i m phi)), w_0 = 1, w_m = 2. The grid costs
// rows * Lmax^2 / 2 + nodes * Lmax terms.
void Gauss::RowSums(double theta, double* re, double* im) const
{
    const double x = std::cos(theta);
    const double st = std::sqrt((1 - x) * (1 + x));
    double qmm = 1 / std::sqrt(FourPi);
    for (int m = 0; m < degrees; ++m) {
        if (m > 0) qmm *= st * std::sqrt((2.0 * m + 1) / (2.0 * m));
        const Complex& amm = alm.Value(m, m);
        double sumRe = qmm * amm.re, sumIm = qmm * amm.im;
        double q2 = 0, q1 = qmm, c1m = 1;
        for (int l = m + 1; l < degrees; ++l) {
            const double clm = recurrence[static_cast<size_t>(l) * degrees + m];
            const double q = clm * (x * q1 - q2 / c1m);
            const Complex& a = alm.Value(l, m);
            sumRe += q * a.re;
            sumIm += q * a.im;
            q2 = q1;
            q1 = q;
            c1m = clm;
        }
        const double w = m == 0 ? 1 : 2;
        re[m] = w * sumRe;
        im[m] = w * sumIm;
    }
}

// Along a meridian (a great circle) the part of order m of the series,
// Re(A_m(theta) e^(i m phi)), is a trigonometric polynomial of degree below
// Lmax in theta, and no larger than S_m = w_m sum_l N_l |a_lm| (|Y_lm| is at
// most sqrt((2l + 1) / 4pi)); by Bernstein's inequality its second
// derivative is at most (Lmax - 1)^2 S_m. Interpolating the A_m linearly
// between rows h apart therefore misses the series by at most
// h^2 / 8 (Lmax - 1)^2 sum_m S_m, which the rows are chosen to keep near
// TableTarget (within a budget of memory and of the lattice's points).
void Gauss::PrepareTable()
{
    tableRows = 0;
    table.clear();
    if (degrees <= 30) return;
    double sizes = 0;
    for (int m = 0; m < degrees; ++m)
        for (int l = m; l < degrees; ++l)
            sizes += (m == 0 ? 1 : 2) * std::sqrt((2.0 * l + 1) / FourPi) *
                     std::hypot(alm.Value(l, m).re, alm.Value(l, m).im);
    const double curvature = static_cast<double>(degrees - 1) * (degrees - 1) * sizes;
    if (!(curvature > 0) || !std::isfinite(curvature)) return;
    const double wanted = std::ceil(Pi * std::sqrt(curvature / (8 * TableTarget)));
    const double budget =
        std::min(static_cast<double>(MaxTableEntries) / (2.0 * degrees), std::max(256.0, latticePoints / 64));
    tableRows = static_cast<int>(std::max(8.0, std::min(wanted, budget)));
    const double h = Pi / tableRows;
    // The rounding of the table's sums and of the interpolated one, beside
    // that of the exact series.
    tableMargin = h * h / 8 * curvature * (1 + 1e-9) + seriesMargin + 1e-12 * (degrees + 1.0) * (1 + sizes);
    table.resize(static_cast<size_t>(tableRows + 1) * 2 * degrees);
    for (int i = 0; i <= tableRows; ++i) {
        double* row = &table[static_cast<size_t>(i) * 2 * degrees];
        RowSums(i * h, row, row + degrees);
    }
}

int Gauss::TableDecision(double r, double theta, double phi) const
{
    if (tableRows == 0) return 0;
    const double u = theta / (Pi / tableRows);
    const int i = std::min(std::max(static_cast<int>(std::floor(u)), 0), tableRows - 1);
    const double t = std::min(std::max(u - i, 0.0), 1.0);
    const double* a = &table[static_cast<size_t>(i) * 2 * degrees];
    const double* b = a + 2 * degrees;
    const double c1 = std::cos(phi), s1 = std::sin(phi);
    double cm = 1, sm = 0, sum = 0;
    for (int m = 0; m < degrees; ++m) {
        if (m > 0) {
            const double c = cm * c1 - sm * s1;
            sm = sm * c1 + cm * s1;
            cm = c;
        }
        const double re = a[m] + t * (b[m] - a[m]), im = a[degrees + m] + t * (b[degrees + m] - a[degrees + m]);
        sum += re * cm - im * sm;
    }
    const double scale = std::sqrt(1 + param[S2]);
    if (r > std::exp(sum + tableMargin) / scale) return -1;
    if (r <= std::exp(sum - tableMargin) / scale) return 1;
    return 0;
}

void Gauss::PrepareGrid()
{
    gridRows = gridColumns = 0;
    gridSeries.clear();
    rowSines.clear();
    // Short series are decided by their low degrees; the grid never has
    // more nodes than a quarter of the lattice's points.
    if (degrees <= 10 || !(slope > 0) || !(slope < 1e9)) return;
    const double budget = std::min(latticePoints / 4, 1048576.0);
    int rows = static_cast<int>(std::ceil(slope * Pi / (Sqrt2 * GridTarget)));
    while (rows > 8 && (rows + 1.0) * 2 * rows > budget) rows = rows * 7 / 8;
    if (rows < 8 || (rows + 1.0) * 2 * rows > budget) return;
    gridRows = rows;
    gridColumns = 2 * rows;
    gridSeries.resize(static_cast<size_t>(gridRows + 1) * gridColumns);
    rowSines.resize(static_cast<size_t>(gridRows) + 1);
    std::vector<double> re(static_cast<size_t>(degrees)), im(static_cast<size_t>(degrees));
    std::vector<double> cosines(static_cast<size_t>(gridColumns)), sines(static_cast<size_t>(gridColumns));
    for (int j = 0; j < gridColumns; ++j) {
        cosines[static_cast<size_t>(j)] = std::cos(j * TwoPi / gridColumns);
        sines[static_cast<size_t>(j)] = std::sin(j * TwoPi / gridColumns);
    }
    double lowest = HUGE_VAL, highest = -HUGE_VAL;
    for (int i = 0; i <= gridRows; ++i) {
        const double theta = i * Pi / gridRows;
        rowSines[static_cast<size_t>(i)] = std::sin(theta);
        RowSums(theta, re.data(), im.data());
        for (int j = 0; j < gridColumns; ++j) {
            const double c1 = cosines[static_cast<size_t>(j)], s1 = sines[static_cast<size_t>(j)];
            double cm = 1, sm = 0, sum = 0;
            for (int m = 0; m < degrees; ++m) {
                if (m > 0) {
                    const double c = cm * c1 - sm * s1;
                    sm = sm * c1 + cm * s1;
                    cm = c;
                }
                sum += re[static_cast<size_t>(m)] * cm - im[static_cast<size_t>(m)] * sm;
            }
            gridSeries[static_cast<size_t>(i) * gridColumns + j] = sum;
            lowest = std::min(lowest, sum);
            highest = std::max(highest, sum);
        }
    }
    // Every direction is within half a step of its nearest node in both
    // angles: the radius bounds that follow are those of the whole sphere.
    const double h = std::sin(Pi / gridRows / 4), k = std::sin(TwoPi / gridColumns / 4);
    const double reach =
        slope * (1 + 1e-12) * (2 * std::asin(std::min(1.0, std::sqrt(h * h + k * k))) * (1 + 1e-12) + 1e-12) +
        seriesMargin;
    const double scale = std::sqrt(1 + param[S2]);
    radiusBound = std::min(radiusBound, std::exp(highest + reach) / scale);
    radiusInner = std::max(radiusInner, std::exp(lowest - reach) / scale);
}

int Gauss::GridDecision(double r, double theta, double phi) const
{
    if (gridRows == 0) return 0;
    const double rowStep = Pi / gridRows, columnStep = TwoPi / gridColumns;
    const int i = std::min(std::max(static_cast<int>(std::lround(theta / rowStep)), 0), gridRows);
    const long j = std::lround(phi / columnStep);
    const long column = ((j % gridColumns) + gridColumns) % gridColumns;
    const double node = gridSeries[static_cast<size_t>(i) * gridColumns + static_cast<size_t>(column)];
    // The angle to the node (haversine in the polar angle), with room for
    // its rounding.
    const double dt = std::sin((theta - i * rowStep) / 2), dp = std::sin((phi - j * columnStep) / 2);
    const double h = dt * dt + std::sin(theta) * rowSines[static_cast<size_t>(i)] * dp * dp;
    const double angle = 2 * std::asin(std::min(1.0, std::sqrt(h))) * (1 + 1e-12) + 1e-12;
    const double rest = slope * (1 + 1e-12) * angle + seriesMargin;
    const double scale = std::sqrt(1 + param[S2]);
    if (r > std::exp(node + rest) / scale) return -1;
    if (r <= std::exp(node - rest) / scale) return 1;
    return 0;
}

// The coefficient file:
//   line 1      two reals: s2lmax and the variance S2 (replaces the parameter)
//   lines 2-5   free, but the first integer of line 5 is Lmax (replaces the
//               parameter)
//   line 6      free
//   then Lmax (Lmax + 3) / 2 lines "l m re im" with a_(l-1, m-1) = (re, im);
//   numbers are separated by blanks;
//   l and m count from 1, and 1 <= m <= l <= Lmax + 1.
bool Gauss::AlmReader()
{
    DataFile file(fileName.c_str(), "Gauss::AlmReader");
    if (!file.IsOpen()) return false;
    char line[LineSize];
    bool ok = true;
    int lineNo = 0;
    int lmax = 0;
    // A line that is not there still counts, so that the message names it.
    auto next = [&]() {
        ++lineNo;
        return file.NextPiece(line, LineSize);
    };
    auto fail = [&](const char* what) {
        Message("Gauss::AlmReader. %s at line %d of file %s.\n", what, lineNo, fileName.c_str());
        ok = false;
    };

    double s2l = 0, s2 = 0;
    if (!next())
        fail("Unexpected end");
    else if (!ReadReal(line, s2l, s2))
        fail("Two numbers expected");
    for (int i = 2; ok && i <= 5; ++i)
        if (!next()) fail("Unexpected end");
    if (ok && (!ReadInt(line, lmax) || lmax < 0 || lmax > MaxLmax)) fail("Wrong Lmax");
    if (ok && !next()) fail("Unexpected end");
    if (ok) {
        s2lmax = s2l;
        param[S2] = s2;
        param[Lmax] = lmax;
        if (!DimensionAlm(lmax)) ok = false;
    }
    const int count = ok ? lmax * (lmax + 3) / 2 : 0;
    for (int i = 0; ok && i < count; ++i) {
        int l = 0, m = 0;
        double re = 0, im = 0;
        if (!next()) {
            fail("Unexpected end");
        } else if (!ReadInt(line, l, m, re, im)) {
            fail("Four numbers expected");
        } else if (l < 1 || l > lmax + 1 || m < 1 || m > l) {
            fail("Coefficient index out of range");
        } else {
            alm.Value(l - 1, m - 1) = Complex(re, im);
        }
    }
    return ok;
}

double Gauss::Gasdev(int idum)
{
    static bool haveSaved = false;
    static double saved = 0;
    if (idum <= 0) haveSaved = false;
    if (haveSaved) {
        haveSaved = false;
        return saved;
    }
    double w1, w2, r2;
    do {
        w1 = 2 * Ran3(idum) - 1;
        idum = 1; // the first deviate restarted the generator; the rest continue
        w2 = 2 * Ran3(idum) - 1;
        r2 = w1 * w1 + w2 * w2;
    } while (r2 >= 1 || r2 == 0);
    const double f = std::sqrt(-2 * std::log(r2) / r2);
    saved = w1 * f;
    haveSaved = true;
    return w2 * f;
}

double Gauss::Ran3(int idum)
{
    const long mbig = 1000000000;
    const long mseed = 161803398;
    static bool initialised = false;
    static long ma[56];
    static int inext = 0, inextp = 0;
    if (idum <= 0 || !initialised) {
        initialised = true;
        long mj = std::labs(mseed - std::labs(static_cast<long>(idum))) % mbig;
        ma[55] = mj;
        long mk = 1;
        for (int i = 1; i <= 54; ++i) {
            const int ii = (21 * i) % 55;
            ma[ii] = mk;
            mk = mj - mk;
            if (mk < 0) mk += mbig;
            mj = ma[ii];
        }
        for (int k = 1; k <= 4; ++k)
            for (int i = 1; i <= 55; ++i) {
                ma[i] -= ma[1 + (i + 30) % 55];
                if (ma[i] < 0) ma[i] += mbig;
            }
        inext = 0;
        inextp = 31;
    }
    if (++inext == 56) inext = 1;
    if (++inextp == 56) inextp = 1;
    long mj = ma[inext] - ma[inextp];
    if (mj < 0) mj += mbig;
    ma[inext] = mj;
    return static_cast<double>(mj) * 1e-9;
}

double Gauss::P_lm(int l, int m, double x)
{
    if (m < 0 || m > l) {
        Message("Gauss::P_lm. Fatal error in P_lm, m=%d < 0.\n", m);
        return 0;
    }
    double pmm = 1;
    if (m > 0) {
        const double somx2 = std::sqrt((1 - x) * (1 + x));
        double fact = 1;
        for (int i = 1; i <= m; ++i) {
            pmm *= fact * somx2;
            fact += 2;
        }
    }
    if (l == m) return pmm;
    double pmmp1 = x * (2 * m + 1) * pmm;
    for (int ll = m + 2; ll <= l; ++ll) {
        const double pll = (x * (2 * ll - 1) * pmmp1 - (ll + m - 1) * pmm) / (ll - m);
        pmm = pmmp1;
        pmmp1 = pll;
    }
    return pmmp1;
}

// The series of the header, summed order by order: for each m the
// normalised functions N_lm P_l^m are carried upward in l by the recurrence
//   Q_mm = Q_(m-1)(m-1) sin(theta) sqrt((2m + 1) / 2m),  Q_00 = 1 / sqrt(4 pi),
//   Q_lm = c_lm (x Q_(l-1)m - Q_(l-2)m / c_(l-1)m),  c_lm = sqrt((4l^2 - 1) / (l^2 - m^2)),
// which equals the factorial form but neither overflows nor allocates.
double Gauss::Series(double theta, double phi, int L) const
{
    const double x = std::cos(theta);
    const double st = std::sqrt((1 - x) * (1 + x));
    const double c1 = std::cos(phi), s1 = std::sin(phi);
    double cm = 1, sm = 0; // cos(m phi), sin(m phi)
    double qmm = 1 / std::sqrt(FourPi);
    double s = 0;
    for (int m = 0; m < L; ++m) {
        if (m > 0) {
            qmm *= st * std::sqrt((2.0 * m + 1) / (2.0 * m));
            const double c = cm * c1 - sm * s1;
            sm = sm * c1 + cm * s1;
            cm = c;
        }
        const Complex& amm = alm.Value(m, m);
        double sumM = qmm * (amm.re * cm - amm.im * sm);
        double q2 = 0, q1 = qmm, c1m = 1;
        for (int l = m + 1; l < L; ++l) {
            const double clm = recurrence[static_cast<size_t>(l) * degrees + m];
            const double q = clm * (x * q1 - q2 / c1m);
            const Complex& a = alm.Value(l, m);
            sumM += q * (a.re * cm - a.im * sm);
            q2 = q1;
            q1 = q;
            c1m = clm;
        }
        s += m == 0 ? sumM : 2 * sumM;
    }
    return s;
}

double Gauss::Rgspher(double theta, double phi) const
{
    return std::exp(Series(theta, phi, degrees)) / std::sqrt(1 + param[S2]);
}

bool Gauss::IsPointInside(const Vect3<double>& p) const
{
    const Vect3<double> d(p.x(), p.y(), p.z());
    const Vect3<double> sph = d.ToSpherical();
    const double r = std::floor(sph.x()); // the integer length, as the lattice point's own
    if (r > radiusBound) return false;
    if (r <= radiusInner) return true;
    const double theta = Pi / 2 - sph.z(), phi = sph.y();
    int decided = GridDecision(r, theta, phi);
    if (decided == 0) decided = TableDecision(r, theta, phi);
    if (decided != 0) return decided > 0;
    // The low degrees first: the rest of the series is within its bound of
    // them, which often decides the point at a fraction of the cost.
    const double scale = std::sqrt(1 + param[S2]);
    for (int L : {10, 30}) {
        if (L >= degrees) break;
        const double low = Series(theta, phi, L), rest = tail[static_cast<size_t>(L)] + seriesMargin;
        if (r > std::exp(low + rest) / scale) return false;
        if (r <= std::exp(low - rest) / scale) return true;
    }
    return Rgspher(theta, phi) >= r;
}
