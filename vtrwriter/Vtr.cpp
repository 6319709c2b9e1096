/*
 * Writes text VTK files for rectilinear grids and a .pvd collection that lists them. OpenFile
 * picks the next numbered name and writes the opening tags, the data methods append arrays, and
 * CloseFile writes the closing tags and records whether the file is whole; CollectFile then lists
 * the numbered files and resets the numbering. Text passes through VtrFileHandle, which derives
 * the indentation from the tags and remembers a failed write until the next open.
 */
#include "vtrwriter/Vtr.h"

#include "General/Messages.h"
#include "General/ParallelText.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstring>

// Shared by all Vtr objects, and set back to "%lf" whenever one is constructed. It must take one
// double.
const char* Vtr::outFormat = "%lf";
const char* const Vtr::xmlHeader = "<?xml version=\"1.0\"?>\n";
const char* const Vtr::dataArrayFormat =
    "<DataArray type=\"Float32\" Name=\"%s\" NumberOfComponents=\"%d\" format=\"ascii\">\n";
const char* const Vtr::endDataArray = "</DataArray>\n";

namespace {

// Longest file name the writer creates.
const size_t maxFileName = 255;
const unsigned tabStep = 3;
const size_t initialTabs = 32;

// The part of a prefix after its last directory separator: the collection
// lies beside the grid files and names them relative to itself. Both the
// backslash and the slash separate directories, so that a prefix with a
// directory part yields entries that name files which exist.
std::string BaseName(const std::string& prefix)
{
    // The last separator of either kind counts, so "a\b/c" gives "c"; a prefix ending in a
    // separator gives an empty name.
    const size_t cut = prefix.find_last_of("\\/");
    return cut == std::string::npos ? prefix : prefix.substr(cut + 1);
}

// Formats twice: once without a buffer to learn the length, then into a string of that size. The
// first pass uses up args, so the second needs its own copy. A failed or empty result gives an
// empty string.
std::string Compose(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (n > 0) {
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(&out[0], out.size(), format, again);
        out.resize(static_cast<size_t>(n));
    }
    va_end(again);
    return out;
}

// Joins num copies of one conversion with single blanks into Format, which
// holds Vtr::formatSize characters; stops at the last conversion that fits.
void JoinFormat(char* Format, const char* one, int num)
{
    if (Format == nullptr) return;
    Format[0] = '\0';
    const size_t len = std::strlen(one);
    size_t used = 0;
    for (int n = 0; n < num; ++n) {
        const size_t need = len + (n > 0 ? 1 : 0);
        // Equality also stops the loop, which leaves room for the terminating zero. A num of 0 or
        // less leaves Format empty.
        if (used + need >= static_cast<size_t>(Vtr::formatSize)) break;
        if (n > 0) Format[used++] = ' ';
        std::memcpy(Format + used, one, len);
        used += len;
        Format[used] = '\0';
    }
}

} // namespace

// ---------------------------------------------------------------------------
// VtrFileHandle

namespace {

// The conversions of a value line that are formatted by hand.
enum class Plain { None, Double, Int };

// True when Format holds only "%lf" and "%d" conversions joined by single
// blanks (at most eight); their kinds go to kinds.
bool PlainFormat(const char* Format, Plain* kinds, int& count)
{
    count = 0;
    const char* p = Format;
    while (*p != '\0') {
        // Tested before storing, as kinds has room for eight; a longer format is left to
        // vsnprintf.
        if (count == 8) return false;
        if (p[0] == '%' && p[1] == 'l' && p[2] == 'f') {
            kinds[count++] = Plain::Double;
            p += 3;
        } else if (p[0] == '%' && p[1] == 'd') {
            kinds[count++] = Plain::Int;
            p += 2;
        } else {
            return false;
        }
        if (*p == ' ' && p[1] != '\0')
            ++p;
        else if (*p != '\0')
            return false;
    }
    return count > 0;
}

} // namespace

Vtr::VtrFileHandle::VtrFileHandle()
    : stream(nullptr), handle(nullptr), currentTab(0), unit(0), counter(0), restart(0), nxx(0), nyy(0), nzz(0),
      first(true), isOpened(false), whole(true)
{
    Clear();
}

// Closes an open file, where Clear would abandon it.
Vtr::VtrFileHandle::~VtrFileHandle() { CloseHandle(); }

// Returns the handle to its state between documents. Pending text is flushed while the stream is
// still attached. The counter and whole are left alone, so numbering carries on and the result of
// the last file can still be asked for.
void Vtr::VtrFileHandle::Clear()
{
    // A file left open is dropped: it was never finished.
    file.Abandon();
    stream.Flush();
    stream.SetStream(nullptr);
    handle = nullptr;
    nxx = nyy = nzz = 0;
    unit = 0;
    first = true;
    isOpened = false;
    currentTab = 0;
    tabs.assign(initialTabs, ' ');
}

// An open file goes before a stream set by SetHandle. Null means that there is no output: the
// callers then drop their text, so a document whose file could not be created runs through without
// harm to its caller.
TextBuffer* Vtr::VtrFileHandle::Out()
{
    if (file.IsOpen()) return &file;
    if (handle != nullptr) return &stream;
    return nullptr;
}

void Vtr::VtrFileHandle::Spill()
{
    TextBuffer* out = Out();
    if (out != nullptr && !out->Spill()) whole = false;
}

// Text pending for the old stream is flushed before the switch. CloseHandle ends h with fclose, so
// the caller must not close it too.
void Vtr::VtrFileHandle::SetHandle(FILE* h)
{
    stream.Flush();
    handle = h;
    stream.SetStream(h);
}

void Vtr::VtrFileHandle::WriteTabs()
{
    if (tabs.size() < currentTab) tabs.assign(currentTab, ' ');
    TextBuffer* out = Out();
    if (out != nullptr && currentTab > 0) out->PutBlanks(currentTab);
}

void Vtr::VtrFileHandle::Tabify() { WriteTabs(); }

// An opening tag is written before the level rises, a closing one after it falls, so both stand in
// the same column. From level 0, a first element is written at 0, its child at 3, and the child's
// closing tag at 3 again. The level stops at 0.
void Vtr::VtrFileHandle::Tabify(bool dir)
{
    if (dir) {
        WriteTabs();
        currentTab += tabStep;
        if (currentTab > 4 && tabs.size() < currentTab) tabs.assign(currentTab, ' ');
    } else {
        currentTab = currentTab >= tabStep ? currentTab - tabStep : 0;
        WriteTabs();
    }
}

void Vtr::VtrFileHandle::ValueLine(double v)
{
    TextBuffer* out = Out();
    if (out == nullptr) return;
    if (currentTab > 0) out->PutBlanks(currentTab);
    out->PutFixed(v, 0, 6);
    out->Put('\n');
    if (!out->Spill()) whole = false;
}

void Vtr::VtrFileHandle::ValueLines(const double* v, size_t n)
{
    TextBuffer* out = Out();
    if (out == nullptr) return;
    // Grown before the threads start, since they only read it.
    if (tabs.size() < currentTab) tabs.assign(currentTab, ' ');
    const size_t indent = currentTab;
    // Blocks of lines formatted on every thread, written in order.
    const bool written = ParallelText(*out, n, 8192, [&](size_t from, size_t count, TextBuffer& block) {
        for (size_t i = from; i < from + count; ++i) {
            char* p = block.Room(indent + 64);
            std::memcpy(p, tabs.data(), indent);
            p += indent;
            long long integral = 0;
            if (TextBuffer::IsIntegral(v[i], integral)) {
                // "%lf" of an integral value: its digits and ".000000".
                // The sign of -0.0 shows, as in printf.
                const bool negative = std::signbit(v[i]);
                if (negative) *p++ = '-';
                const unsigned long long magnitude = static_cast<unsigned long long>(integral);
                // The magnitude is formed in unsigned arithmetic, where even the lowest long long
                // can be negated: for -3 the cast gives 2^64 - 3, and 0 minus that gives 3.
                p = FormatUnsigned(p, negative ? 0ULL - magnitude : magnitude, 0);
                std::memcpy(p, ".000000\n", 8);
                block.Commit(p + 8);
            } else {
                // The indent must be committed before PutFixed adds the number behind it.
                block.Commit(p);
                block.PutFixed(v[i], 0, 6);
                block.Put('\n');
            }
        }
    });
    if (!written) whole = false;
}

// Puts one three-component value on a line: 1.5, 0 and 2 give "1.500000 0.000000 2.000000".
void Vtr::VtrFileHandle::ValueLine(double a, double b, double c)
{
    TextBuffer* out = Out();
    if (out == nullptr) return;
    if (currentTab > 0) out->PutBlanks(currentTab);
    out->PutFixed(a, 0, 6);
    out->Put(' ');
    out->PutFixed(b, 0, 6);
    out->Put(' ');
    out->PutFixed(c, 0, 6);
    out->Put('\n');
    if (!out->Spill()) whole = false;
}

// The first characters of Format, not of the finished text, decide the layout. "</" steps back a
// level, "<?" keeps it, another "<" opens one, and anything else is a value line. Tag formats
// bring their own line end; value lines get one here. The level is tracked even without output.
void Vtr::VtrFileHandle::Fprintf(const char* Format, ...)
{
    if (Format == nullptr) return;
    bool tagLine = Format[0] == '<';
    bool selfClosing = false;
    if (tagLine) {
        if (Format[1] == '/') {
            Tabify(false);
        } else if (Format[1] == '?') {
            Tabify();
        } else {
            Tabify(true);
            size_t end = std::strlen(Format);
            while (end > 0 && (Format[end - 1] == '\n' || Format[end - 1] == '\r')) --end;
            // Looks behind the line end, so "<DataSet .../>\n" counts as closed and gives back the
            // level it just opened.
            selfClosing = end >= 2 && Format[end - 1] == '>' && Format[end - 2] == '/';
        }
    } else {
        Tabify();
    }
    TextBuffer* out = Out();
    if (out != nullptr) {
        va_list args;
        va_start(args, Format);
        Plain kinds[8];
        int count = 0;
        // Plain value lines avoid vsnprintf. The arguments are read in the order of the
        // conversions, so their types must match: double for "%lf", int for "%d".
        if (!tagLine && PlainFormat(Format, kinds, count)) {
            for (int n = 0; n < count; ++n) {
                if (n > 0) out->Put(' ');
                if (kinds[n] == Plain::Double)
                    out->PutFixed(va_arg(args, double), 0, 6);
                else
                    out->PutInt(va_arg(args, int));
            }
        } else {
            char small[512];
            va_list again;
            va_copy(again, args);
            const int n = std::vsnprintf(small, sizeof small, Format, args);
            if (n < 0) {
                whole = false;
            } else if (static_cast<size_t>(n) < sizeof small) {
                out->Put(small, static_cast<size_t>(n));
            } else {
                std::string big(static_cast<size_t>(n) + 1, '\0');
                std::vsnprintf(&big[0], big.size(), Format, again);
                out->Put(big.data(), static_cast<size_t>(n));
            }
            va_end(again);
        }
        va_end(args);
        if (!tagLine) out->Put('\n');
        if (!out->Spill()) whole = false;
    }
    if (selfClosing) currentTab = currentTab >= tabStep ? currentTab - tabStep : 0;
}

bool Vtr::VtrFileHandle::OpenHandle(const char* f, const char* mode)
{
    // The old output is closed before whole and reason are reset, or its failure would be charged
    // to the new file.
    CloseHandle();
    whole = true;
    reason.clear();
    if (f == nullptr || mode == nullptr) return false;
    if (!file.Open(f)) {
        reason = file.Reason();
        return false;
    }
    return true;
}

// Does nothing when no output is open. The flush, the stream's error flag and fclose are all
// checked, since buffered data may fail only at the end. Failure stays in whole and reason, which
// callers read after this call.
void Vtr::VtrFileHandle::CloseHandle()
{
    if (file.IsOpen()) {
        if (!file.Close()) {
            whole = false;
            reason = file.Reason();
        }
    }
    if (handle != nullptr) {
        if (!stream.Flush()) whole = false;
        if (std::ferror(handle)) whole = false;
        if (std::fclose(handle) != 0) whole = false;
        if (!whole && reason.empty()) reason = std::strerror(errno != 0 ? errno : EIO);
        handle = nullptr;
        stream.SetStream(nullptr);
    }
}

// ---------------------------------------------------------------------------
// Vtr

Vtr::Vtr() : iproc(0), nb_procs(1), lastFileWhole(true), collectionWhole(true) { outFormat = "%lf"; }

Vtr::~Vtr() {}

void Vtr::OpenFile(const std::string& prefix, int proc_rank, int num_procs, int restart)
{
    fd.SetPrefix(prefix);
    // Rank and process count are taken only as a pair; otherwise the earlier values stay.
    if (proc_rank != -1 && num_procs != -1) {
        iproc = proc_rank;
        nb_procs = num_procs;
    }
    // While first is set, a restart of 5 makes the counter 5, and the increment below numbers this
    // file 6.
    if (fd.first && restart != -1) {
        fd.restart = restart;
        fd.counter = restart;
        fd.first = false;
    }
    ++fd.counter;
    // For prefix "run" and file 1, no rank gives "run_1.vtr" and rank 2 gives "run_2_1.vtr".
    const std::string name = proc_rank == -1 ? Compose("%s_%d.vtr", prefix.c_str(), fd.counter)
                                             : Compose("%s_%d_%d.vtr", prefix.c_str(), iproc, fd.counter);
    // A file that is still open from an unfinished document is closed, so
    // that no stream is lost.
    fd.CloseHandle();
    // Stays false until CloseFile has finished the file.
    lastFileWhole = false;
    if (name.size() > maxFileName) {
        Message("Problem creating file %s: %s.\n", name.c_str(), std::strerror(ENAMETOOLONG));
        fd.whole = false;
    } else if (!fd.OpenHandle(name.c_str(), "w+")) {
        Message("Problem creating file %s: %s.\n", name.c_str(), fd.Reason().c_str());
        fd.whole = false;
    }
    fd.currentTab = 0;
    fd.Fprintf(xmlHeader);
    fd.Fprintf("<VTKFile type=\"RectilinearGrid\" version=\"0.1\" format=\"ascii\">\n");
    // Set even when the file could not be created, so that the matching CloseFile runs without a
    // warning.
    fd.isOpened = true;
}

// Expects PointData, Piece, RectilinearGrid and VTKFile to be the elements still open, innermost
// first. With indents of 3 their closing tags then stand at 9, 6, 3 and 0.
void Vtr::CloseFile()
{
    if (!fd.isOpened) {
        HandleWarning("VTR_close_file", "No such file to close. Please, check file descriptor.");
        return;
    }
    fd.Fprintf("</PointData>\n");
    fd.Fprintf("</Piece>\n");
    fd.Fprintf("</RectilinearGrid>\n");
    fd.Fprintf("</VTKFile>\n");
    // Both are read while the file is open, as CloseHandle leaves neither behind. A file that was
    // not created has been reported by OpenFile already.
    const bool created = fd.HasOutput();
    const std::string name = fd.file.IsOpen() ? fd.file.Path() : std::string();
    fd.CloseHandle();
    lastFileWhole = created && fd.IsWhole();
    // The previous file of that name, if any, is still there.
    if (created && !fd.IsWhole() && !name.empty())
        Message("Problem writing file %s: %s.\n", name.c_str(), fd.Reason().c_str());
    fd.Clear();
}

// Process 0 writes the collection for all processes; the others have nothing to write and count as
// successful. Entries run from file 1 to the counter, so after a restart at 5 and one new file
// there are six, the earlier five included. Time steps count from 0: step 0 names file 1.
void Vtr::CollectFile()
{
    if (iproc == 0) {
        const std::string prefix = fd.GetPrefix();
        const std::string name = prefix + ".pvd";
        // The collection has its own stream; an unclosed grid file keeps its own.
        VtrFileHandle out;
        if (name.size() > maxFileName || !out.OpenHandle(name.c_str(), "w")) {
            // The name says where, the message what and why: one line.
            const std::string reason = name.size() > maxFileName ? std::strerror(ENAMETOOLONG) : out.Reason();
            HandleError("VTR_collect_file", ("problem creating file " + name + ": " + reason).c_str());
            collectionWhole = false;
        } else {
            const std::string base = BaseName(prefix);
            out.Fprintf(xmlHeader);
            out.Fprintf("<VTKFile type=\"Collection\" version=\"0.1\" format=\"ascii\">\n");
            out.Fprintf("<Collection>\n");
            if (nb_procs == 1) {
                for (int s = 0; s < fd.counter; ++s)
                    out.Fprintf("<DataSet timestep=\"%d\" part=\"0\" file=\"%s_%d.vtr\"/>\n", s, base.c_str(), s + 1);
            } else {
                for (int p = 0; p < nb_procs; ++p)
                    for (int s = 0; s < fd.counter; ++s)
                        out.Fprintf("<DataSet timestep=\"%d\" part=\"%d\" file=\"%s_%d_%d.vtr\"/>\n", s, p,
                                    base.c_str(), p, s + 1);
            }
            out.Fprintf("</Collection>\n");
            out.Fprintf("</VTKFile>\n");
            out.CloseHandle();
            // Asked only after closing, when late write errors have shown.
            collectionWhole = out.IsWhole();
            if (!collectionWhole)
                HandleError("VTR_collect_file", ("problem writing file " + name + ": " + out.Reason()).c_str());
        }
    } else {
        collectionWhole = true;
    }
    // Resets the numbering for the next series, whose first file is number 1 again unless a
    // restart is given.
    fd.counter = 0;
    fd.restart = 0;
    fd.first = true;
    iproc = 0;
    nb_procs = 1;
}

// Here nx counts single values, one to a line, while size only fills NumberOfComponents: 10 points
// of 3 components need nx = 30. A null x gives an empty array element.
void Vtr::WriteDataArray(double* x, int nx, const char* Name, int size)
{
    fd.Fprintf(dataArrayFormat, Name, size);
    for (int i = 0; x != nullptr && i < nx; ++i) fd.Fprintf(outFormat, x[i]);
    fd.Fprintf(endDataArray);
}

void Vtr::WriteDataArray(int* x, int nx, const char* Name, int size)
{
    fd.Fprintf(dataArrayFormat, Name, size);
    for (int i = 0; x != nullptr && i < nx; ++i) fd.Fprintf("%d", x[i]);
    fd.Fprintf(endDataArray);
}

void Vtr::WriteDataArray(short* x, int nx, const char* Name, int size)
{
    fd.Fprintf(dataArrayFormat, Name, size);
    for (int i = 0; x != nullptr && i < nx; ++i) fd.Fprintf("%d", static_cast<int>(x[i]));
    fd.Fprintf(endDataArray);
}

// Writes the first index fastest, the point order of VTK: for 2 x 2 points x[0][0], x[1][0],
// x[0][1], x[1][1]. The sizes come from fd and must be set after Clear, which zeroes them; with
// zero sizes only the tags are written.
void Vtr::WriteDataVector(double** x, const char* Prefix, const char* Name)
{
    const std::string name = Compose("%s_%s", Prefix, Name);
    fd.Fprintf(dataArrayFormat, name.c_str(), 1);
    for (unsigned j = 0; x != nullptr && j < fd.nyy; ++j)
        for (unsigned i = 0; i < fd.nxx; ++i) fd.Fprintf(outFormat, x[i][j]);
    fd.Fprintf(endDataArray);
}

// The same order with k slowest; x is reached through row pointers, so its rows need not be
// contiguous.
void Vtr::WriteDataVector(double*** x, const char* Prefix, const char* Name)
{
    const std::string name = Compose("%s_%s", Prefix, Name);
    fd.Fprintf(dataArrayFormat, name.c_str(), 1);
    for (unsigned k = 0; x != nullptr && k < fd.nzz; ++k)
        for (unsigned j = 0; j < fd.nyy; ++j)
            for (unsigned i = 0; i < fd.nxx; ++i) fd.Fprintf(outFormat, x[i][j][k]);
    fd.Fprintf(endDataArray);
}

void Vtr::WriteDataVector(int** x, const char* Prefix, const char* Name)
{
    const std::string name = Compose("%s_%s", Prefix, Name);
    fd.Fprintf(dataArrayFormat, name.c_str(), 1);
    for (unsigned j = 0; x != nullptr && j < fd.nyy; ++j)
        for (unsigned i = 0; i < fd.nxx; ++i) fd.Fprintf("%d", x[i][j]);
    fd.Fprintf(endDataArray);
}

void Vtr::WriteDataVector(int*** x, const char* Prefix, const char* Name)
{
    const std::string name = Compose("%s_%s", Prefix, Name);
    fd.Fprintf(dataArrayFormat, name.c_str(), 1);
    for (unsigned k = 0; x != nullptr && k < fd.nzz; ++k)
        for (unsigned j = 0; j < fd.nyy; ++j)
            for (unsigned i = 0; i < fd.nxx; ++i) fd.Fprintf("%d", x[i][j][k]);
    fd.Fprintf(endDataArray);
}

// The first argument only selects the conversion by its type. Floating-point overloads take
// outFormat as it is at the time of the call.
void Vtr::PrepareFormat(Array3F<double>&, char* Format, int num) { JoinFormat(Format, outFormat, num); }
void Vtr::PrepareFormat(Array3F<int>&, char* Format, int num) { JoinFormat(Format, "%d", num); }
// A short is passed to a variadic function as an int, so "%d" fits it.
void Vtr::PrepareFormat(Array3F<short>&, char* Format, int num) { JoinFormat(Format, "%d", num); }
void Vtr::PrepareFormat(double*, char* Format, int num) { JoinFormat(Format, outFormat, num); }
void Vtr::PrepareFormat(int*, char* Format, int num) { JoinFormat(Format, "%d", num); }
void Vtr::PrepareFormat(short*, char* Format, int num) { JoinFormat(Format, "%d", num); }

void Vtr::HandleError(const char* name, const char* message)
{
    // Null texts are replaced by empty ones, as "%s" must not be given a null pointer.
    Message("\n    *** Error *** %s: %s\n", name ? name : "", message ? message : "");
}

void Vtr::HandleWarning(const char* name, const char* message)
{
    Message("\n   *** Warning *** %s: %s\n", name ? name : "", message ? message : "");
}
