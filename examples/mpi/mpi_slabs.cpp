// A DDA solver on several processes takes its target from the tool set
// without building the whole of it anywhere:
//
//   1. every process builds its z-slab (BuildSlab), the planes of the
//      lattice it holds, with the threads its share of the cores gives it;
//   2. one reduction joins the slabs' facts (JoinSlabFacts: box, count),
//      and every process completes its slab with them (CompleteSlab): the
//      lattice box of the whole target, the shift to a box starting at
//      (1, 1, 1), compositions, anisotropy;
//   3. with --check, each process also builds the whole target and checks
//      that its slab is exactly the whole target's part there (points,
//      compositions, angle indices, box, counts);
//   4. with --out FILE, the processes write the shape file from x-slabs
//      (x is the outer key of the file's order, so rank order is file
//      order): the running numbers start where an exclusive scan of the
//      counts says, each process writes its bytes at the offset an
//      exclusive scan of the sizes says, into a temporary file that rank 0
//      renames when it is whole. With --check, rank 0 compares the file
//      with the serial build's, byte for byte;
//   5. with --hdf5 FILE, rank 0 gathers the x-slabs in rank order and
//      writes them with the serial HDF5 library, slab by slab, as they
//      come (no process holds more than its slab and the one in transit).
//      With --check, rank 0 reads the file back and compares it with the
//      serial build.
//
// Prints one line per process with its times and peak memory (after its
// slab is complete, and at the end), and returns 0 when every check holds.
//
//   mpirun -n 4 mpi_slabs [--text STRING] [--limit L] [--check] [--out FILE] [--hdf5 FILE]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <mpi.h>
#include <unistd.h>

#include "General/Axis.h"
#include "General/Messages.h"
#include "General/TextBuffer.h"
#include "General/Threads.h"
#include "General/Vect3.h"
#include "shapegen/ConstructTarget.h"
#include "shapegen/TargetHdf5.h"

namespace {

int rank = 0;
int ranks = 1;
int failures = 0;

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "mpi_slabs (rank %d): check failed: %s\n", rank, what);
        ++failures;
    }
}

// Build messages of the ranks but 0 are not wanted on the terminal.
void Quiet(void*, const char*) {}

// The peak resident memory of this process, in MiB.
double PeakMiB()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return 0.0;
    char line[256];
    double kb = 0.0;
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtod(line + 6, nullptr);
    std::fclose(f);
    return kb / 1024.0;
}

// The cores shared among the processes on this machine: a process that the
// launcher bound to some cores uses those, an unbound one its share.
int ThreadsOfThisRank()
{
    MPI_Comm node;
    int local = 1;
    if (MPI_Comm_split_type(MPI_COMM_WORLD, MPI_COMM_TYPE_SHARED, 0, MPI_INFO_NULL, &node) == MPI_SUCCESS) {
        MPI_Comm_size(node, &local);
        MPI_Comm_free(&node);
    }
    const int cpus = AvailableCpuCount();
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online > 0 && cpus < online) return cpus;
    return std::max(1, cpus / std::max(1, local));
}

// Part `part` of `parts` of the lattice coordinates lo..hi.
void Cut(int lo, int hi, int part, int parts, int& first, int& last)
{
    const long long n = static_cast<long long>(hi) - lo + 1;
    first = static_cast<int>(lo + n * part / parts);
    last = static_cast<int>(lo + n * (part + 1) / parts - 1);
}

// The facts of all slabs joined over every process.
ConstructTarget::SlabFacts JoinOverRanks(const ConstructTarget::SlabFacts& mine)
{
    short minn[3], maxx[3];
    for (int k = 0; k < 3; ++k) {
        minn[k] = mine.minnJ.data[k];
        maxx[k] = mine.maxxJ.data[k];
    }
    unsigned long long count = mine.dipoles;
    ConstructTarget::SlabFacts whole;
    MPI_Allreduce(MPI_IN_PLACE, minn, 3, MPI_SHORT, MPI_MIN, MPI_COMM_WORLD);
    MPI_Allreduce(MPI_IN_PLACE, maxx, 3, MPI_SHORT, MPI_MAX, MPI_COMM_WORLD);
    MPI_Allreduce(MPI_IN_PLACE, &count, 1, MPI_UNSIGNED_LONG_LONG, MPI_SUM, MPI_COMM_WORLD);
    whole.minnJ.Set(minn[0], minn[1], minn[2]);
    whole.maxxJ.Set(maxx[0], maxx[1], maxx[2]);
    whole.dipoles = static_cast<size_t>(count);
    return whole;
}

bool SameDipole(const DipoleIndexed& a, const DipoleIndexed& b)
{
    return a.GetPoint() == b.GetPoint() && a.GetMaterial() == b.GetMaterial() && a.GetIndex() == b.GetIndex();
}

// Counts the bytes of the text instead of keeping it.
class ByteCounter : public TextBuffer {
public:
    bool Flush() override
    {
        counted += Size();
        Clear();
        return true;
    }
    unsigned long long counted = 0;
};

// Writes the text into an MPI file from a given offset on.
class MpiFileText : public TextBuffer {
public:
    MpiFileText(MPI_File f, MPI_Offset at) : file(f), offset(at) {}
    bool Flush() override
    {
        if (Size() > 0) {
            // A full disk may take fewer bytes than asked without an error:
            // the count in the status says what landed.
            MPI_Status status;
            int written = 0;
            if (MPI_File_write_at(file, offset, Data(), static_cast<int>(Size()), MPI_CHAR, &status) != MPI_SUCCESS ||
                MPI_Get_count(&status, MPI_CHAR, &written) != MPI_SUCCESS || written != static_cast<int>(Size()))
                failed = true;
            offset += static_cast<MPI_Offset>(Size());
            Clear();
        }
        return !failed;
    }
    bool failed = false;

private:
    MPI_File file;
    MPI_Offset offset;
};

// Whether `ok` holds on every process.
bool Everywhere(bool ok)
{
    int all = ok ? 1 : 0;
    MPI_Allreduce(MPI_IN_PLACE, &all, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD);
    return all != 0;
}

// The shape file of the x-slab this process holds; rank 0 writes the
// heading. The text is made twice: once counted, once written. `built`
// says whether this process built and completed its slab: the file is
// written only when every process did, and gets its name only when every
// process wrote its part whole.
bool WriteFromXSlabs(const ConstructTarget& t, const ConstructTarget::SlabFacts& whole, const std::string& name,
                     bool built)
{
    if (!Everywhere(built)) {
        if (rank == 0)
            std::fprintf(stderr, "mpi_slabs: not every process built its slab; %s is left as it was\n", name.c_str());
        return false;
    }
    unsigned long long count = t.Dipoles().size(), first = 0;
    MPI_Exscan(&count, &first, 1, MPI_UNSIGNED_LONG_LONG, MPI_SUM, MPI_COMM_WORLD);
    if (rank == 0) first = 0; // MPI_Exscan leaves rank 0's result undefined

    auto compose = [&](TextBuffer& out) {
        if (rank == 0) t.WriteShapeHeader(out, whole.dipoles);
        const size_t step = 4096;
        const std::vector<DipoleIndexed>& d = t.Dipoles();
        bool ok = true;
        for (size_t i = 0; i < d.size() && ok; i += step)
            ok = AbstractTarget::WriteShapeLines(out, first + i, d.data() + i, std::min(step, d.size() - i));
        return out.Flush() && ok;
    };
    ByteCounter counter;
    compose(counter);
    unsigned long long bytes = counter.counted, offset = 0;
    MPI_Exscan(&bytes, &offset, 1, MPI_UNSIGNED_LONG_LONG, MPI_SUM, MPI_COMM_WORLD);
    if (rank == 0) offset = 0;
    unsigned long long total = offset + bytes;
    MPI_Bcast(&total, 1, MPI_UNSIGNED_LONG_LONG, ranks - 1, MPI_COMM_WORLD);

    // Every process writes into the temporary file; only a whole file gets
    // the final name.
    const std::string temporary = name + ".part";
    MPI_File file;
    // The open is collective: every process learns its result alike.
    const bool opened = MPI_File_open(MPI_COMM_WORLD, temporary.c_str(), MPI_MODE_CREATE | MPI_MODE_WRONLY,
                                      MPI_INFO_NULL, &file) == MPI_SUCCESS;
    bool ok = opened;
    if (opened) {
        // No tail of an older file stays; setting the size reserves no
        // space, so the size is checked again after the writes.
        ok = MPI_File_set_size(file, static_cast<MPI_Offset>(total)) == MPI_SUCCESS;
        MpiFileText text(file, static_cast<MPI_Offset>(offset));
        ok = compose(text) && !text.failed && ok;
        ok = MPI_File_sync(file) == MPI_SUCCESS && ok;
        MPI_Offset size = -1;
        ok = MPI_File_get_size(file, &size) == MPI_SUCCESS && size == static_cast<MPI_Offset>(total) && ok;
        ok = MPI_File_close(&file) == MPI_SUCCESS && ok;
    }
    if (!ok) std::fprintf(stderr, "mpi_slabs (rank %d): cannot write its part of %s\n", rank, temporary.c_str());
    ok = Everywhere(ok);
    if (rank == 0) {
        if (ok) {
            ok = std::rename(temporary.c_str(), name.c_str()) == 0;
            if (!ok) std::fprintf(stderr, "mpi_slabs: cannot rename %s to %s\n", temporary.c_str(), name.c_str());
        } else {
            if (opened) std::remove(temporary.c_str());
            std::fprintf(stderr, "mpi_slabs: %s is left as it was\n", name.c_str());
        }
    }
    int installed = ok ? 1 : 0;
    MPI_Bcast(&installed, 1, MPI_INT, 0, MPI_COMM_WORLD);
    return installed != 0;
}

// The HDF5 file of the x-slabs: rank 0 opens it for the joined count and
// writes its own slab, then each other rank's in rank order (x is the
// outer key of the dipoles' order), sent in pieces.
bool WriteHdf5FromXSlabs(const ConstructTarget& t, const ConstructTarget::SlabFacts& whole, const std::string& name,
                         bool built)
{
    if (!Everywhere(built)) return false;
    const size_t piece = size_t(1) << 20; // dipoles a message
    const std::vector<DipoleIndexed>& d = t.Dipoles();
    bool ok = true;
    if (rank == 0) {
        Hdf5Lattice lattice = LatticeOf(t, 0.0);
        lattice.lo.Set(1, 1, 1); // the completed box starts at (1, 1, 1)
        for (int k = 0; k < 3; ++k) lattice.hi.data[k] = whole.maxxJ.data[k] - whole.minnJ.data[k] + 1;
        TargetHdf5Writer writer;
        ok = writer.Open(name, whole.dipoles, lattice) && writer.Add(d.data(), d.size());
        std::vector<DipoleIndexed> received;
        for (int r = 1; r < ranks; ++r) {
            unsigned long long n = 0;
            MPI_Recv(&n, 1, MPI_UNSIGNED_LONG_LONG, r, 1, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
            for (unsigned long long done = 0; done < n;) {
                const size_t m = static_cast<size_t>(std::min<unsigned long long>(piece, n - done));
                received.resize(m);
                MPI_Recv(received.data(), static_cast<int>(m * sizeof(DipoleIndexed)), MPI_BYTE, r, 2, MPI_COMM_WORLD,
                         MPI_STATUS_IGNORE);
                ok = ok && writer.Add(received.data(), m);
                done += m;
            }
        }
        ok = ok && writer.Close();
        if (!ok) std::fprintf(stderr, "mpi_slabs: %s is left as it was\n", name.c_str());
    } else {
        unsigned long long n = d.size();
        MPI_Send(&n, 1, MPI_UNSIGNED_LONG_LONG, 0, 1, MPI_COMM_WORLD);
        for (size_t done = 0; done < d.size(); done += piece) {
            const size_t m = std::min(piece, d.size() - done);
            MPI_Send(d.data() + done, static_cast<int>(m * sizeof(DipoleIndexed)), MPI_BYTE, 0, 2, MPI_COMM_WORLD);
        }
    }
    int written = ok ? 1 : 0;
    MPI_Bcast(&written, 1, MPI_INT, 0, MPI_COMM_WORLD);
    return written != 0;
}

// Whether every process was given the same text: rank 0's is sent to the
// others, which compare it with their own.
bool AgreesWithRankZero(const std::string& mine)
{
    unsigned long long length = mine.size();
    MPI_Bcast(&length, 1, MPI_UNSIGNED_LONG_LONG, 0, MPI_COMM_WORLD);
    std::string first(static_cast<size_t>(length), '\0');
    if (rank == 0) first = mine;
    MPI_Bcast(&first[0], static_cast<int>(length), MPI_CHAR, 0, MPI_COMM_WORLD);
    return Everywhere(first == mine);
}

std::string ReadWhole(const std::string& name)
{
    std::string text;
    FILE* f = std::fopen(name.c_str(), "rb");
    if (f == nullptr) return text;
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    MPI_Init(&argc, &argv);
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    MPI_Comm_size(MPI_COMM_WORLD, &ranks);

    std::string text = "Ellipsoid(z,14,10,9,0) AND NOT Brick(z,6,6,6,0)&Rotate(x,30) OR "
                       "Brick(z,3,3,3,0)&ShiftB(17,0,0)^Clone(2,0,0,7);";
    double limit = 24;
    bool check = false;
    std::string out, hdf5;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--text" && i + 1 < argc)
            text = argv[++i];
        else if (a == "--limit" && i + 1 < argc)
            limit = std::atof(argv[++i]);
        else if (a == "--check")
            check = true;
        else if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--hdf5" && i + 1 < argc)
            hdf5 = argv[++i];
        else {
            if (rank == 0)
                std::fprintf(stderr,
                             "usage: mpi_slabs [--text STRING] [--limit L] [--check] [--out FILE] [--hdf5 FILE]\n");
            MPI_Finalize();
            return 2;
        }
    }
    // The processes build parts of one target into one file: each must have
    // been given the same one (a mixed file, or a hang on different names,
    // otherwise).
    char limitText[64];
    std::snprintf(limitText, sizeof limitText, "%.17g", limit);
    const bool agree = AgreesWithRankZero(text) && AgreesWithRankZero(limitText) && AgreesWithRankZero(out) &&
                       AgreesWithRankZero(hdf5);
    if (!agree) {
        if (rank == 0)
            std::fprintf(stderr, "mpi_slabs: the processes were given different arguments (--text, --limit or --out "
                                 "differ from rank 0's)\n");
        MPI_Finalize();
        return 2;
    }
    if (rank != 0) SetMessageSink(Quiet, nullptr);
    SetThreadCount(ThreadsOfThisRank());

    const Vect3<double> minn(-limit, -limit, -limit), maxx(limit, limit, limit);
    const auto start = std::chrono::steady_clock::now();

    // 1 and 2: the z-slab of this process, completed with the joined facts.
    auto zslab = std::make_unique<ConstructTarget>(nullptr, minn, maxx);
    ConstructTarget& slab = *zslab;
    if (!slab.FromString(text)) {
        std::fprintf(stderr, "mpi_slabs: the construction string was refused\n");
        MPI_Abort(MPI_COMM_WORLD, 1);
    }
    int lo, hi;
    const int zFirst = static_cast<int>(minn.data[2]), zLast = static_cast<int>(maxx.data[2]);
    Cut(zFirst, zLast, rank, ranks, lo, hi);
    Check(slab.BuildSlab(AxisZ, lo, hi), "the z-slab builds");
    const ConstructTarget::SlabFacts whole = JoinOverRanks(slab.GetSlabFacts());
    slab.CompleteSlab(whole);
    const double buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double slabPeak = PeakMiB(); // the slab as a solver holds it
    const size_t slabDipoles = slab.Dipoles().size();

    // 3: the slab is the whole target's part.
    if (check) {
        ConstructTarget serial(nullptr, minn, maxx);
        serial.FromString(text);
        serial.Build();
        serial.PostBuild();
        serial.Headings() = text;
        Check(serial.Nx() == slab.Nx() && serial.Ny() == slab.Ny() && serial.Nz() == slab.Nz(), "the lattice box");
        Check(serial.X0() == slab.X0() && serial.Nat() == slab.Nat(), "the offset and the cell count");
        Check(serial.NcompNeed() == slab.NcompNeed() && serial.Ianiso() == slab.Ianiso(), "compositions, anisotropy");
        Check(serial.Dipoles().size() == whole.dipoles, "the dipoles of all slabs");
        // After the shift, plane z of the limits is plane z - minnJ.z + 1.
        const int shift = 1 - whole.minnJ.data[2];
        std::vector<DipoleIndexed> part;
        for (const DipoleIndexed& d : serial.Dipoles())
            if (d.Z() >= lo + shift && d.Z() <= hi + shift) part.push_back(d);
        bool same = part.size() == slab.Dipoles().size();
        for (size_t i = 0; same && i < part.size(); ++i) same = SameDipole(part[i], slab.Dipoles()[i]);
        Check(same, "the slab's dipoles are the whole target's in its planes");
    }

    zslab.reset();

    // 4: the shape file from x-slabs.
    double writeSeconds = 0.0;
    if (!out.empty() || !hdf5.empty()) {
        const auto begin = std::chrono::steady_clock::now();
        ConstructTarget xslab(nullptr, minn, maxx);
        xslab.FromString(text);
        const int xFirst = static_cast<int>(minn.data[0]), xLast = static_cast<int>(maxx.data[0]);
        Cut(xFirst, xLast, rank, ranks, lo, hi);
        const bool xbuilt = xslab.BuildSlab(AxisX, lo, hi);
        Check(xbuilt, "the x-slab builds");
        const ConstructTarget::SlabFacts xwhole = JoinOverRanks(xslab.GetSlabFacts());
        xslab.CompleteSlab(xwhole);
        const bool completed = xslab.Iocc() != nullptr;
        Check(completed, "the x-slab is completed");
        xslab.Headings() = text; // the heading line names the target, as a serial build's does
        if (!out.empty())
            Check(WriteFromXSlabs(xslab, xwhole, out, failures == 0 && xbuilt && completed),
                  "the shape file is written");
        if (!hdf5.empty())
            Check(WriteHdf5FromXSlabs(xslab, xwhole, hdf5, failures == 0 && xbuilt && completed),
                  "the HDF5 file is written");
        writeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (check && rank == 0 && !hdf5.empty()) {
            ConstructTarget serial(nullptr, minn, maxx);
            serial.FromString(text);
            serial.Build();
            serial.PostBuild();
            Hdf5Target back;
            bool same = LoadHdf5(hdf5, back) && back.dipoles.size() == serial.Dipoles().size();
            for (size_t i = 0; same && i < back.dipoles.size(); ++i)
                same = SameDipole(back.dipoles[i], serial.Dipoles()[i]);
            same = same && back.lattice.x0 == serial.X0() && back.lattice.fftBox[0] == serial.Nx() &&
                   back.lattice.fftBox[1] == serial.Ny() && back.lattice.fftBox[2] == serial.Nz();
            Check(same, "the HDF5 file holds the serial build's dipoles and lattice");
        }
        if (check && rank == 0 && !out.empty()) {
            ConstructTarget serial(nullptr, minn, maxx);
            serial.FromString(text);
            serial.Build();
            serial.PostBuild();
            serial.Headings() = text;
            const std::string reference = out + ".serial";
            serial.Save(reference.c_str());
            Check(ReadWhole(out) == ReadWhole(reference), "the shape file equals the serial build's");
            std::remove(reference.c_str());
        }
    }

    const double peak = PeakMiB();
    for (int r = 0; r < ranks; ++r) {
        MPI_Barrier(MPI_COMM_WORLD);
        if (r == rank)
            std::printf("rank %d of %d: %d threads, %zu dipoles in its z-slab of %zu, slab %.3f s, peak %.1f MiB; "
                        "file %.3f s, peak %.1f MiB\n",
                        rank, ranks, GetThreadCount(), slabDipoles, whole.dipoles, buildSeconds, slabPeak, writeSeconds,
                        peak);
        std::fflush(stdout);
    }
    MPI_Allreduce(MPI_IN_PLACE, &failures, 1, MPI_INT, MPI_SUM, MPI_COMM_WORLD);
    if (rank == 0 && failures > 0)
        std::fprintf(stderr, "mpi_slabs: %d %s failed\n", failures, failures == 1 ? "check" : "checks");
    else if (rank == 0 && check)
        std::printf("mpi_slabs: every check holds\n");
    MPI_Finalize();
    return failures == 0 ? 0 : 1;
}
