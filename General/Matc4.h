#ifndef GENERAL_MATC4_H
#define GENERAL_MATC4_H

#include <cstdlib>

#include "General/TextInput.h"
#include "General/Tokenizer.h"
#include "General/Vect4.h"

// A 4x4 matrix stored row by row.
template <class T> class Matc4 {
public:
    T data[4][4];
    static const size_t mySize = 4;

    Matc4() { Clear(); }
    Matc4(const Matc4& m) { Copy(m); }
    Matc4& operator=(const Matc4& m)
    {
        Copy(m);
        return *this;
    }
    virtual ~Matc4() {}

    void Clear()
    {
        for (auto& row : data)
            for (auto& e : row) e = T();
    }
    void Copy(const Matc4& m)
    {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) data[i][j] = m.data[i][j];
    }
    T& Data(size_t i, size_t j) { return data[i][j]; }
    const T& Data(size_t i, size_t j) const { return data[i][j]; }
    // Element k of the 16 in row-by-row order.
    T& GetLA(size_t k) { return data[k / 4][k % 4]; }
    const T& GetLA(size_t k) const { return data[k / 4][k % 4]; }

    // Reads up to 16 tokens row by row with atof (truncated for integer
    // types); returns how many were read, so a caller can refuse short lines.
    size_t FromString(char* text, const char* separators)
    {
        Tokenizer tok(text, separators);
        size_t k = 0;
        for (; k < 16; ++k) {
            char* t = tok.Next();
            if (t == nullptr) break;
            GetLA(k) = static_cast<T>(LeadingNumber(t));
        }
        return k;
    }
    // Turns 1-based numbers into 0-based indices.
    void Decrement()
    {
        for (size_t k = 0; k < 16; ++k) GetLA(k) -= T(1);
    }
    Vect4<T> operator*(const Vect4<T>& v) const
    {
        Vect4<T> r;
        for (int i = 0; i < 4; ++i)
            r.data[i] =
                data[i][0] * v.data[0] + data[i][1] * v.data[1] + data[i][2] * v.data[2] + data[i][3] * v.data[3];
        return r;
    }
};

#endif
