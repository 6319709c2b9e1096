#ifndef GENERAL_ARRAYF_H
#define GENERAL_ARRAYF_H

#include "General/Messages.h"
#include <cstddef>
#include <cstdio>
#include <cstdlib>

// Heap arrays with a fixed index order. Blocks come zero-filled from calloc
// and are released with free; an array owns its blocks and is never copied.
template <class T> class AbstractArrayF {
public:
    AbstractArrayF() : data(nullptr), sizes(nullptr), dimension(0), totalSize(0) {}
    AbstractArrayF(const AbstractArrayF&) = delete;
    AbstractArrayF& operator=(const AbstractArrayF&) = delete;
    virtual ~AbstractArrayF() { Deallocate(); }

    // Releases both blocks; dimension and totalSize keep their values.
    void Deallocate()
    {
        std::free(data);
        std::free(sizes);
        data = nullptr;
        sizes = nullptr;
    }
    void Clear()
    {
        for (size_t i = 0; data != nullptr && i < totalSize; ++i) data[i] = T();
    }
    size_t GetTotalSize() const { return totalSize; }
    T* GetData() { return data; }
    const T* GetData() const { return data; }
    size_t GetDimension() const { return dimension; }
    size_t GetSize(size_t i) const { return (i < dimension && sizes != nullptr) ? sizes[i] : 0; }

protected:
    T* data;
    size_t* sizes;
    size_t dimension;
    size_t totalSize;

    // Allocates the zero-filled blocks for the given extents; null when the
    // allocation failed.
    T* AllocateBlocks(const size_t* extents)
    {
        sizes = static_cast<size_t*>(std::calloc(dimension, sizeof(size_t)));
        totalSize = 1;
        for (size_t i = 0; i < dimension; ++i) {
            if (sizes != nullptr) sizes[i] = extents[i];
            totalSize *= extents[i];
        }
        data = static_cast<T*>(std::calloc(totalSize == 0 ? 1 : totalSize, sizeof(T)));
        return data;
    }
};

// Three dimensions, the FIRST index running fastest.
template <class T> class Array3F : public AbstractArrayF<T> {
public:
    Array3F() { this->dimension = 3; }

    T* Dimension(size_t nx, size_t ny, size_t nz)
    {
        const size_t e[3] = {nx, ny, nz};
        return this->AllocateBlocks(e);
    }
    size_t Index(size_t i, size_t j, size_t k) const
    {
        const size_t tmp = i + (j + k * this->sizes[1]) * this->sizes[0];
        // A bound violation is a programming error: stop in every build type.
        if (!(tmp < this->totalSize)) {
            Message("General/ArrayF: Assertion `tmp < this->totalSize' failed.\n");
            std::abort();
        }
        return tmp;
    }
    T& Value(size_t i, size_t j, size_t k) { return this->data[Index(i, j, k)]; }
    const T& Value(size_t i, size_t j, size_t k) const { return this->data[Index(i, j, k)]; }
};

// Two dimensions, the SECOND index running fastest; no bound check.
template <class T> class Array2F : public AbstractArrayF<T> {
public:
    Array2F() { this->dimension = 2; }

    T* Dimension(size_t m, size_t n)
    {
        const size_t e[2] = {m, n};
        return this->AllocateBlocks(e);
    }
    T& Value(size_t i, size_t j) { return this->data[i * this->sizes[1] + j]; }
    const T& Value(size_t i, size_t j) const { return this->data[i * this->sizes[1] + j]; }
};

// Deletes the token of a (token, flag) pair through its virtual destructor.
struct VectorDeleter {
    template <class P> void operator()(P& p) const
    {
        delete p.first;
        p.first = nullptr;
    }
};

#endif
