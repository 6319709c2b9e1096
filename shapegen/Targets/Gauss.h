#ifndef SHAPEGEN_TARGETS_GAUSS_H
#define SHAPEGEN_TARGETS_GAUSS_H

#include <string>
#include <vector>

#include "General/ArrayF.h"
#include "General/Complex.h"
#include "General/Vect3.h"
#include "shapegen/Figures/FigureOriented.h"

// Gaussian random sphere: a star-shaped body centred on its own origin whose
// radius in the direction (theta, phi) is
//     R = exp(s(theta, phi)) / sqrt(1 + S2),
// s being a real spherical-harmonic series of the degrees 0 ... Lmax - 1:
//     s = sum_l [ N_l0 P_l^0(cos theta) Re a_l0
//               + 2 sum_(m=1..l) N_lm P_l^m(cos theta) Re(a_lm e^(i m phi)) ],
//     N_lm = sqrt((2l + 1) / 4pi * (l - m)! / (l + m)!),
// with P_l^m the associated Legendre function without the alternating sign.
// Element (l, m) of alm holds a_lm for 0 <= m <= l.
//
// Text: Gauss(orientation, Lmax, S2, Beta, Iseed[, file]). With Beta != 0 the
// coefficients are drawn at random (a power law l^-Beta of the degree, Beta
// > 1, variance S2, seed Iseed); with Beta = 0 they are read from the
// coefficient file, which also gives Lmax and S2. Lengths are lattice units.
// A failure (wrong parameters, an unreadable file) is a message and leaves
// every coefficient zero: R = 1 / sqrt(1 + S2).
class Gauss : public FigureOriented {
    FIGURE_REGISTRATION(Gauss, ParamNumber)
public:
    enum { Lmax, S2, Beta, Iseed, ParamNumber };
    // Highest degree that a parameter or a coefficient file may ask for. The
    // series costs about Lmax^2 / 2 terms for every point that neither the
    // bounds nor the grid of directions decide, so this keeps one target
    // within seconds.
    static const int MaxLmax = 100;

    Gauss();
    ~Gauss() override;

    // Inside when R of the point's direction is at least the length of the
    // point truncated to an integer.
    bool IsPointInside(const Vect3<double>& p) const override;
    // The ball of the radius bound, for the scan's bounds.
    bool OwnExtent(Vect3<double>& lo, Vect3<double>& hi) const override;
    // The trimmed text names the coefficient file; it is read in PostInit.
    // False, with a message, for a name longer than 255 characters.
    bool ProcessAlphaParam(const char* token) override;
    void PostInit(const Vect3<double>& minn, const Vect3<double>& maxx) override;

    // Computes the coefficients (drawn or read), and s2lmax.
    virtual void VerticesAndNormals();
    // Reads fileName (see the format in the source); false, with a message,
    // when the file cannot be opened or holds a wrong line. Never writes
    // outside alm.
    bool AlmReader();

    // Gaussian deviate of mean 0 and variance 1 (polar Box-Muller); a seed
    // <= 0 restarts the sequence.
    static double Gasdev(int idum);
    // Uniform deviate in [0, 1) (subtractive generator); a seed <= 0, or the
    // first call, (re)initialises it, any other value continues it.
    static double Ran3(int idum);

    // The radius for the polar angle theta and the longitude phi (radians).
    double Rgspher(double theta, double phi) const;
    // P_l^m(x) without the alternating sign; 0 with a message for m < 0 or
    // m > l.
    static double P_lm(int l, int m, double x);

    // Coefficient a_lm; (0, 0) outside the array.
    Complex GetAlm(int l, int m) const;
    // Number of degrees of the series (Lmax after the coefficients are set).
    int GetDegrees() const { return degrees; }
    double GetS2lmax() const { return s2lmax; }
    const std::string& GetFileName() const { return fileName; }

protected:
    std::string fileName;
    Array2F<Complex> alm;
    double s2lmax;
    double f1;

private:
    // Sizes alm for degrees 0 ... lmax, all zero.
    bool DimensionAlm(int lmax);
    void Fail(const char* message);
    int degrees;
    // No direction has a radius above radiusBound, none below radiusInner
    // (from the coefficients' sizes): points whose truncated distance lies
    // outside the two are decided without summing the series.
    double radiusBound;
    double radiusInner;
    // tail[L]: the bound of what the degrees L and above add to |s|; the
    // margin covers the rounding of a partial and of the whole series.
    std::vector<double> tail;
    double seriesMargin;
    // s summed over the degrees below L (the terms and order of Rgspher's
    // sum for L = degrees).
    double Series(double theta, double phi, int L) const;
    // The recurrence factors of Rgspher: element l * degrees + m holds c_lm.
    std::vector<double> recurrence;
    // Sets radiusBound and recurrence once the coefficients and degrees are.
    void PrepareSeries();
    // The series tabulated on a grid of directions: rows of polar angle
    // i * pi / gridRows (i = 0 ... gridRows), columns of longitude
    // j * 2 pi / gridColumns. No direction's series differs from that of a
    // node by more than slope times the angle between them (slope bounds the
    // series' gradient on the sphere); empty when the series is short or the
    // lattice small.
    void PrepareGrid();
    // Decides a point from the nearest node: +1 inside, -1 outside, 0 when
    // the grid cannot tell.
    int GridDecision(double r, double theta, double phi) const;
    int gridRows;
    int gridColumns;
    double slope;
    std::vector<double> gridSeries;
    std::vector<double> rowSines;
    // Lattice points of the limits (for the size of the grid); 0 unknown.
    double latticePoints;
    // The sums over the degrees of each order m at polar angle theta, with
    // the weights of the orders: re[m] + i im[m] = w_m sum_l Q_lm a_lm.
    void RowSums(double theta, double* re, double* im) const;
    // The row sums tabulated at tableRows + 1 polar angles (every row
    // 2 * degrees numbers: re, then im), for series of more than 30 degrees:
    // a point's series is interpolated between its two rows and the orders
    // summed, within tableMargin of the series (see the source).
    void PrepareTable();
    // Decides a point from the table: +1 inside, -1 outside, 0 when it
    // cannot tell.
    int TableDecision(double r, double theta, double phi) const;
    static constexpr double TableTarget = 0.02;            // interpolation error sought
    static const size_t MaxTableEntries = size_t(1) << 22; // 32 MB of doubles
    int tableRows;
    double tableMargin;
    std::vector<double> table;
};

#endif
