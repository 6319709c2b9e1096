#ifndef NFPROCESS_LINIA_H
#define NFPROCESS_LINIA_H

// A straight track through the near field: two end points (physical units)
// and the number of points sampled along it, ends included.
//
// A track line holds seven numbers separated by blanks, tabs or commas:
//     x1 y1 z1 x2 y2 z2 nab
// Anything after them is ignored.
class Linia {
public:
    double data[6]; // x1, y1, z1, x2, y2, z2
    int nab;        // number of points, at least 1 for a usable track

    // The most points a track may ask for: one line of the table is about
    // 170 bytes, so a track writes at most about 170 MB.
    static const int MaxPoints = 1000000;

    Linia();
    Linia(double x1, double y1, double z1, double x2, double y2, double z2, int n);
    virtual ~Linia() {}

    // Sets the track from a track line. A line that does not hold six
    // numbers and a whole count leaves an empty track (nab 0) and is
    // reported on standard error.
    void Scanf(char* line);

    // The point at parameter t (0 at the first end, 1 at the second) into
    // out[0..2].
    void ParametricPoint(double t, double* out) const;

    // data[i] for i in 0..5, else 0.
    double GetData(int i) const { return i >= 0 && i < 6 ? data[i] : 0.0; }
    int GetNab() const { return nab; }

    // Reports the track on standard error.
    void Debug() const;
};

#endif
