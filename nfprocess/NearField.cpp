/*
 * Saves and loads the near field of a lattice box as one little-endian binary file. Write builds
 * the whole file image in memory and then hands it to OutputFile. Read takes the opposite path
 * with more checks: signature, version, header values, file length, then the cells in blocks. Both
 * must visit the values in the same order, so a change to one needs the same change in the other
 * and in the size constants. Read fills a separate object and moves it into this one as its last
 * step, so a failed load leaves an empty field.
 */
#include "nfprocess/NearField.h"

#include <sys/stat.h>

#include "General/Messages.h"
#include "General/OutputFile.h"
#include "General/TextInput.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

// The eight characters fill the array with no terminating NUL, so the signature is compared and
// copied by sizeof, not with string functions.
const char NearField::magic[8] = {'D', 'D', 'N', 'F', 'I', 'E', 'L', 'D'};

namespace {

// Little-endian encoding, independent of the machine's byte order.
class Encoder {
public:
    explicit Encoder(std::vector<unsigned char>& b) : buf(b) {}
    void U32(std::uint32_t v)
    {
        // Lowest byte first: 0x0102 is stored as 02 01 00 00.
        for (int n = 0; n < 4; ++n) buf.push_back(static_cast<unsigned char>(v >> (8 * n)));
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void F64(double d)
    {
        // The bit pattern is copied into an integer because shifts do not work on a double; memcpy
        // does this without breaking the aliasing rules.
        std::uint64_t v;
        std::memcpy(&v, &d, sizeof v);
        for (int n = 0; n < 8; ++n) buf.push_back(static_cast<unsigned char>(v >> (8 * n)));
    }
    void C64(const Complex& c)
    {
        F64(c.re);
        F64(c.im);
    }

private:
    // Bytes are appended to the caller's vector, which must outlive the encoder.
    std::vector<unsigned char>& buf;
};

// Decodes a block that is known to hold enough bytes.
class Decoder {
public:
    explicit Decoder(const unsigned char* b) : p(b) {}
    std::uint32_t U32()
    {
        std::uint32_t v = 0;
        for (int n = 0; n < 4; ++n) v |= static_cast<std::uint32_t>(p[n]) << (8 * n);
        p += 4;
        return v;
    }
    std::int32_t I32()
    {
        const std::uint32_t u = U32();
        std::int32_t v;
        // The bits are copied rather than cast, since converting a value above INT32_MAX to a
        // signed type was implementation-defined before C++20.
        std::memcpy(&v, &u, sizeof v);
        return v;
    }
    double F64()
    {
        std::uint64_t v = 0;
        for (int n = 0; n < 8; ++n) v |= static_cast<std::uint64_t>(p[n]) << (8 * n);
        p += 8;
        double d;
        std::memcpy(&d, &v, sizeof d);
        return d;
    }
    Complex C64()
    {
        // The real part is read in its own statement because the order in which two constructor
        // arguments are evaluated is unspecified, and swapped reads would exchange the parts.
        const double re = F64();
        return Complex(re, F64());
    }
    unsigned char U8() { return *p++; }

private:
    const unsigned char* p;
};

bool Finite(const Complex& c) { return std::isfinite(c.re) && std::isfinite(c.im); }

// Closes a stream at the end of a scope.
struct FileCloser {
    FILE* f;
    ~FileCloser()
    {
        if (f != nullptr) std::fclose(f);
    }
};

} // namespace

bool NearField::Resize(int nxNew, int nyNew, int nzNew)
{
    // All three extents are checked before the first assignment, which keeps the old box intact on
    // refusal.
    for (int n : {nxNew, nyNew, nzNew})
        if (n < 1 || n > maxExtent) return false;
    nx = nxNew;
    ny = nyNew;
    nz = nzNew;
    occ.assign(Cells(), 0);
    e.assign(3 * Cells(), Complex());
    p.assign(3 * Cells(), Complex());
    return true;
}

bool NearField::Write(const char* name) const
{
    // The test for zero cells is needed as well: in a default object the vectors are empty and so
    // match a 0 x 0 x 0 box.
    if (occ.size() != Cells() || e.size() != 3 * Cells() || p.size() != 3 * Cells() || Cells() == 0) {
        Message("NearField::Write. The cells do not match the box %d x %d x %d.\n", nx, ny, nz);
        return false;
    }
    std::vector<unsigned char> buf;
    buf.reserve(headerSize + cellSize * Cells());
    Encoder out(buf);
    buf.insert(buf.end(), magic, magic + sizeof magic);
    out.U32(version);
    out.I32(nx);
    out.I32(ny);
    out.I32(nz);
    out.U32(nat0);
    // From here the order is fixed by the format. Signature, version, extents and dipole count
    // take 28 bytes, these five doubles 40, x0 and k 48, and e0 48, which gives the 164 of
    // headerSize.
    for (double d : {aeff, dphys, wave, nambient, sumerr2}) out.F64(d);
    for (double d : x0) out.F64(d);
    for (double d : k) out.F64(d);
    for (const Complex& c : e0) out.C64(c);
    for (size_t c = 0; c < Cells(); ++c) {
        buf.push_back(occ[c]);
        for (int a = 0; a < 3; ++a) out.C64(e[3 * c + a]);
        for (int a = 0; a < 3; ++a) out.C64(p[3 * c + a]);
    }
    OutputFile file;
    if (name == nullptr || !file.Open(name)) {
        Message("NearField::Write. Cannot create file %s: %s.\n", name != nullptr ? name : "",
                name == nullptr ? std::strerror(ENOENT) : file.Reason().c_str());
        return false;
    }
    // Success needs Close as well as Write, so an error that shows up only on closing still
    // returns false.
    if (!file.Write(buf.data(), buf.size()) || !file.Close()) {
        Message("NearField::Write. Cannot write file %s: %s.\n", name, file.Reason().c_str());
        return false;
    }
    return true;
}

bool NearField::Read(const char* name)
{
    *this = NearField();
    const char* shown = name != nullptr ? name : "";
    PathKind kind = PathMissing;
    // The guard closes the stream on each return below, including those made through the two
    // lambdas.
    FileCloser file{OpenRegularFile(name, kind)};
    if (file.f == nullptr) {
        if (kind != PathMissing)
            ReportNotRegular("NearField::Read", shown, kind);
        else
            Message("NearField::Read. Cannot open file %s.\n", shown);
        return false;
    }
    const auto truncated = [&]() {
        Message("NearField::Read. File %s is truncated.\n", shown);
        *this = NearField();
        return false;
    };
    const auto inconsistent = [&](const char* why) {
        Message("NearField::Read. File %s is inconsistent: %s.\n", shown, why);
        *this = NearField();
        return false;
    };

    unsigned char head[headerSize];
    const size_t got = std::fread(head, 1, headerSize, file.f);
    if (got < sizeof magic) {
        // A short file counts as truncated only if its bytes begin the signature: "DDNFI" is
        // truncated, while an empty file or "ABC" is not a near-field file.
        if (got == 0 || std::memcmp(head, magic, got) != 0) {
            Message("NearField::Read. File %s is not a near-field file.\n", shown);
            return false;
        }
        return truncated();
    }
    if (std::memcmp(head, magic, sizeof magic) != 0) {
        Message("NearField::Read. File %s is not a near-field file.\n", shown);
        return false;
    }
    Decoder in(head + sizeof magic);
    // Only the version's four bytes are required at this point, so a file of another version is
    // reported as such even if it is shorter than this version's header.
    if (got < sizeof magic + 4) return truncated();
    const std::uint32_t fileVersion = in.U32();
    if (fileVersion != version) {
        Message("NearField::Read. File %s has format version %u; this reader reads version %u.\n", shown,
                static_cast<unsigned>(fileVersion), static_cast<unsigned>(version));
        return false;
    }
    if (got < headerSize) return truncated();

    NearField r;
    r.nx = in.I32();
    r.ny = in.I32();
    r.nz = in.I32();
    r.nat0 = in.U32();
    r.aeff = in.F64();
    r.dphys = in.F64();
    r.wave = in.F64();
    r.nambient = in.F64();
    r.sumerr2 = in.F64();
    for (double& d : r.x0) d = in.F64();
    for (double& d : r.k) d = in.F64();
    for (Complex& c : r.e0) c = in.C64();

    // The extents are checked before they are multiplied. At most 4096 cubed, or 2^36, cells can
    // follow, so the byte counts below fit a 64-bit size.
    for (int n : {r.nx, r.ny, r.nz})
        if (n < 1 || n > maxExtent) return inconsistent("box extent outside 1..4096");
    const size_t cells = r.Cells();
    if (r.nat0 > cells) return inconsistent("more dipoles than cells");
    for (double d : {r.aeff, r.sumerr2, r.x0[0], r.x0[1], r.x0[2], r.k[0], r.k[1], r.k[2]})
        if (!std::isfinite(d)) return inconsistent("a quantity is not finite");
    // These three are used as divisors or scales later on. The negated form refuses NaN too.
    for (double d : {r.dphys, r.wave, r.nambient})
        if (!(std::isfinite(d) && d > 0)) return inconsistent("d, wavelength and ambient index must be positive");
    if (r.aeff < 0 || r.sumerr2 < 0) return inconsistent("negative radius or error");
    for (const Complex& c : r.e0)
        if (!Finite(c)) return inconsistent("a quantity is not finite");
    // ProcessHelper divides by |E0|^2 and by the incident Poynting length, so neither vector may
    // be zero.
    if (r.e0[0].modSquared() + r.e0[1].modSquared() + r.e0[2].modSquared() == 0 ||
        r.k[0] * r.k[0] + r.k[1] * r.k[1] + r.k[2] * r.k[2] == 0)
        return inconsistent("no incident wave");
    {
        // A plane wave is transverse: k . E0 vanishes (up to rounding). A
        // longitudinal one carries no energy and every Poynting value would
        // be divided by zero.
        const Complex kDotE = r.e0[0] * r.k[0] + r.e0[1] * r.k[1] + r.e0[2] * r.k[2];
        const double kk = r.k[0] * r.k[0] + r.k[1] * r.k[1] + r.k[2] * r.k[2];
        const double ee = r.e0[0].modSquared() + r.e0[1].modSquared() + r.e0[2].modSquared();
        // Both sides are squares, so 1e-12 allows |k . E0| up to 1e-6 |k| |E0|. Writing the test
        // as a negated <= also refuses NaN.
        if (!(kDotE.modSquared() <= 1e-12 * kk * ee)) return inconsistent("the incident wave is not transverse");
    }

    // The file's size must be the header and the announced cells: a box
    // announced by a damaged header costs no memory, and the cells are
    // decoded piece by piece straight into the field (the file's bytes are
    // never held whole).
    const size_t body = cells * cellSize;
    struct stat st;
    if (fstat(fileno(file.f), &st) != 0) return truncated();
    const unsigned long long size = static_cast<unsigned long long>(st.st_size);
    // A 2 x 2 x 2 box must give exactly 164 + 8 * 97 = 940 bytes; this is settled before the
    // vectors are sized.
    if (size < headerSize + static_cast<unsigned long long>(body)) return truncated();
    if (size > headerSize + static_cast<unsigned long long>(body)) return inconsistent("bytes after the last cell");
    try {
        r.occ.resize(cells);
        r.e.resize(3 * cells);
        r.p.resize(3 * cells);
    } catch (const std::bad_alloc&) {
        Message("NearField::Read. Cannot allocate the %zu cells of file %s (%zu bytes each).\n", cells, shown,
                sizeof(unsigned char) + 6 * sizeof(Complex));
        *this = NearField();
        return false;
    }
    // 1048576 / 97 rounds down to 10810, so a block is 1048570 bytes and no cell is split between
    // two reads.
    const size_t piece = (size_t(1) << 20) / cellSize; // cells a read
    std::vector<unsigned char> cellBytes(piece * cellSize);
    for (size_t first = 0; first < cells; first += piece) {
        // The last block holds just the cells that remain.
        const size_t count = cells - first < piece ? cells - first : piece;
        if (std::fread(cellBytes.data(), 1, count * cellSize, file.f) != count * cellSize) return truncated();
        Decoder cin(cellBytes.data());
        for (size_t c = first; c < first + count; ++c) {
            r.occ[c] = cin.U8();
            if (r.occ[c] > 1) return inconsistent("an occupancy other than 0 or 1");
            for (int a = 0; a < 3; ++a) r.e[3 * c + a] = cin.C64();
            for (int a = 0; a < 3; ++a) r.p[3 * c + a] = cin.C64();
            for (int a = 0; a < 3; ++a)
                if (!Finite(r.e[3 * c + a]) || !Finite(r.p[3 * c + a]))
                    return inconsistent("a field value is not finite");
        }
    }
    // The length was measured before the cells were read; this catches a file that has grown
    // since.
    if (std::fgetc(file.f) != EOF) return inconsistent("bytes after the last cell");
    *this = std::move(r);
    return true;
}
