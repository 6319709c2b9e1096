#ifndef MESHCONV_SOLIDANGLETREE_H
#define MESHCONV_SOLIDANGLETREE_H

#include <cstddef>
#include <vector>

#include "General/Vect3.h"

// Decides the solid-angle inside test (|sum of the faces' signed solid
// angles| > 2*pi) from a tree of faces, evaluating far clusters by their
// dipole term with an error bound and near faces by the exact per-face
// formula. Where the bounded total cannot tell the answer of the exact sum
// in face order (its rounding included), the caller runs that sum.
class SolidAngleTree {
public:
    enum Answer : unsigned char { Outside = 0, Inside = 1, Undecided = 2 };

    // Triangles by corner positions (three per face); faceCount is the
    // number of terms the exact sum adds (every face of the model). A model
    // that lists each face `repeats` times is given its distinct faces: the
    // exact sum is theirs times repeats, so their own sum is compared with
    // 2 pi / repeats.
    void Build(const std::vector<Vect3<double>>& corners, size_t faceCount, size_t repeats = 1);
    Answer Classify(const Vect3<double>& p);

    // Allowance for the rounding of one face's exact formula (see the docs).
    static constexpr double faceAllowance = 3e-7;

    struct Cluster {
        size_t node;
        double middle;    // dipole term
        double error;     // its error bound with the faces' allowance
        double magnitude; // bound of the sum of its terms' magnitudes
    };

private:
    struct Node {
        Vect3<double> centre;
        double radius;
        double area;          // sum of the faces' areas
        Vect3<double> vector; // sum of the faces' unit normals times areas
        double moment[9];     // sum of normal (x) area (x) centroid offset
        size_t first, count;  // faces [first, first + count) of the order
        size_t left, right;   // children; 0 for a leaf
    };
    size_t Make(size_t first, size_t count);
    // Sums over the clusters; those without a bound are counted apart.
    struct Sums {
        double middle = 0.0, width = 0.0, magnitude = 0.0;
        size_t unbounded = 0;
        void Add(const Cluster& c);
    };
    Sums Sum() const;
    Answer Decides(const Sums& s, double exact, double exactAbs) const;
    // Appends the cluster of the node to the open ones and returns it.
    const Cluster& Expand(size_t node, const Vect3<double>& p);
    void AddExact(const Node& node, const Vect3<double>& p, double& exact, double& exactAbs);

    std::vector<Vect3<double>> tri;      // corners, three per face, in tree order
    std::vector<Vect3<double>> centroid; // scratch of the build
    std::vector<size_t> order;
    std::vector<Node> nodes;
    std::vector<Cluster> open, refine;
    std::vector<size_t> stack;
    std::vector<Vect3<double>> corners3;
    size_t terms = 0;
    double threshold = 0; // 2 pi / repeats
};

#endif
