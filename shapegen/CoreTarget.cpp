/*
 * Packs the lattice record into its fixed byte layout and back, and resets or replaces its fields.
 * Put and Get copy one value and return the advanced pointer, so the sequence of calls is the
 * layout itself: Write and Read must name the same fields in the same order.
 */
#include "shapegen/CoreTarget.h"

#include <cstring>

#include "shapegen/DescriptorIo.h"

namespace {

// The record is laid out field by field, so the struct's own padding never
// reaches the file.
template <class T> unsigned char* Put(unsigned char* p, const T& v)
{
    // memcpy because p need not be aligned: the first double lands at offset 18.
    std::memcpy(p, &v, sizeof(T));
    return p + sizeof(T);
}

template <class T> const unsigned char* Get(const unsigned char* p, T& v)
{
    std::memcpy(&v, p, sizeof(T));
    return p + sizeof(T);
}

unsigned char* PutVect(unsigned char* p, const Vect3<double>& v)
{
    for (int i = 0; i < 3; ++i) p = Put(p, v.data[i]);
    return p;
}

const unsigned char* GetVect(const unsigned char* p, Vect3<double>& v)
{
    for (int i = 0; i < 3; ++i) p = Get(p, v.data[i]);
    return p;
}

} // namespace

void CoreTarget::Init()
{
    nat = nat0 = 0;
    nx = ny = nz = 0;
    ncomp_need = ncomp = 0;
}

void CoreTarget::InitVectors()
{
    dx.Set(1.0, 1.0, 1.0);
    x0.Set(0.0, 0.0, 0.0);
    a1.Set(1.0, 0.0, 0.0);
    a2.Set(0.0, 1.0, 0.0);
}

void CoreTarget::LoadVectors(const Vect3<double>& va1, const Vect3<double>& va2, const Vect3<double>& vdx,
                             const Vect3<double>& vx0)
{
    a1 = va1;
    a2 = va2;
    dx = vdx;
    x0 = vx0;
}

bool CoreTarget::Write(int fd) const
{
    // The size has to match the calls below: 2 counts of 4 bytes, 5 of 2 and 12 doubles of 8 make
    // 114.
    unsigned char buf[recordSize];
    unsigned char* p = buf;
    p = Put(p, nat);
    p = Put(p, nat0);
    p = Put(p, nx);
    p = Put(p, ny);
    p = Put(p, nz);
    p = Put(p, ncomp_need);
    p = Put(p, ncomp);
    p = PutVect(p, dx);
    p = PutVect(p, x0);
    p = PutVect(p, a1);
    PutVect(p, a2);

    return WriteAll(fd, buf, recordSize);
}

bool CoreTarget::Read(int fd)
{
    unsigned char buf[recordSize];
    // Fields are assigned only once the whole block is in, so a short read cannot leave half a
    // record.
    if (!ReadAll(fd, buf, recordSize)) return false;
    const unsigned char* p = buf;
    p = Get(p, nat);
    p = Get(p, nat0);
    p = Get(p, nx);
    p = Get(p, ny);
    p = Get(p, nz);
    p = Get(p, ncomp_need);
    p = Get(p, ncomp);
    p = GetVect(p, dx);
    p = GetVect(p, x0);
    p = GetVect(p, a1);
    GetVect(p, a2);
    return true;
}
