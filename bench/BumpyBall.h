// A closed test model for the mesh benchmarks: a bumpy ball of
// latitude-longitude triangles whose size follows its triangle count.
#ifndef BENCH_BUMPYBALL_H
#define BENCH_BUMPYBALL_H

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "meshconv/VisualFileObj.h"

namespace bench {

struct ModelSize {
    int faces;         // about this many triangles
    double ax, ay, az; // semi-axes
};

inline ModelSize SizeOf(int faces)
{
    const double bump = 1.043;                                                 // the bumps' reach along the axes
    if (faces >= 50000) return {faces, 63.5 / bump, 75.5 / bump, 57.5 / bump}; // about 127 x 151 x 115 samples
    return {faces, 32 / bump, 32 / bump, 32 / bump};                           // about 64^3 samples
}

// A closed ball of latitude-longitude triangles with bumps, outward faces:
// 2 m (n - 1) triangles for m meridians and n latitude bands.
inline std::unique_ptr<VisualFileObj> BumpyBall(const ModelSize& size)
{
    const double pi = 3.14159265358979323846;
    const int n = static_cast<int>(std::lround(std::sqrt(size.faces / 5.0)));
    const int m = static_cast<int>(std::lround(size.faces / (2.0 * (n - 1))));
    std::unique_ptr<VisualFileObj> model(new VisualFileObj);
    auto addVertex = [&](double theta, double phi) {
        const double r = 1.0 + 0.12 * std::sin(5 * theta) * std::cos(3 * phi);
        Reference<VisualFile::Item<double>> v(new VisualFile::Item<double>(0.0, 0.0, 0.0, 0.0, 0, -1));
        v->value.Set(size.ax * r * std::sin(theta) * std::cos(phi), size.ay * r * std::sin(theta) * std::sin(phi),
                     size.az * r * std::cos(theta));
        model->cor3.push_back(v);
    };
    auto addFace = [&](int a, int b, int c) {
        Reference<VisualFile::Item<double>> f(new VisualFile::Item<double>(0.0, 0.0, 0.0, 0.0, 3, 0));
        f->value.Set(a, b, c);
        model->face.push_back(f);
    };
    addVertex(0, 0); // north pole: 0
    for (int i = 1; i < n; ++i)
        for (int j = 0; j < m; ++j) addVertex(pi * i / n, 2 * pi * (j + 0.5 * (i % 2)) / m);
    addVertex(pi, 0); // south pole
    const int south = static_cast<int>(model->cor3.size()) - 1;
    auto at = [&](int i, int j) { return 1 + (i - 1) * m + (j % m); };
    for (int j = 0; j < m; ++j) addFace(0, at(1, j), at(1, j + 1));
    for (int i = 1; i + 1 < n; ++i)
        for (int j = 0; j < m; ++j) {
            // Odd bands are turned by half a step; split each quad along its shorter side.
            if (i % 2 == 1) {
                addFace(at(i, j), at(i + 1, j), at(i + 1, j + 1));
                addFace(at(i, j), at(i + 1, j + 1), at(i, j + 1));
            } else {
                addFace(at(i, j), at(i + 1, j), at(i, j + 1));
                addFace(at(i, j + 1), at(i + 1, j), at(i + 1, j + 1));
            }
        }
    for (int j = 0; j < m; ++j) addFace(south, at(n - 1, j + 1), at(n - 1, j));
    return model;
}

// The model written as an OBJ file in the temporary folder; removed at exit.
class ObjFile {
public:
    explicit ObjFile(const VisualFileObj& model)
    {
        char name[] = "/tmp/bench_voxelize_XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0) return;
        ::close(fd);
        FILE* f = std::fopen(name, "w");
        if (f == nullptr) return;
        for (const auto& v : model.cor3)
            std::fprintf(f, "v %.9g %.9g %.9g\n", v->value.data[0], v->value.data[1], v->value.data[2]);
        for (const auto& t : model.face)
            std::fprintf(f, "f %d %d %d\n", static_cast<int>(t->value.data[0]) + 1,
                         static_cast<int>(t->value.data[1]) + 1, static_cast<int>(t->value.data[2]) + 1);
        if (std::fclose(f) == 0) path = name;
    }
    ~ObjFile()
    {
        if (!path.empty()) std::remove(path.c_str());
    }
    std::string path;
};

} // namespace bench

#endif
