#include "vtrwriter/Vtr.h"
#include "General/Messages.h"

#include <cstdarg>
#include <cstring>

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
    const size_t cut = prefix.find_last_of("\\/");
    return cut == std::string::npos ? prefix : prefix.substr(cut + 1);
}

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

Vtr::VtrFileHandle::VtrFileHandle()
    : handle(nullptr), currentTab(0), unit(0), counter(0), restart(0), nxx(0), nyy(0), nzz(0), first(true),
      isOpened(false), whole(true)
{
    Clear();
}

Vtr::VtrFileHandle::~VtrFileHandle() { CloseHandle(); }

void Vtr::VtrFileHandle::Clear()
{
    handle = nullptr;
    nxx = nyy = nzz = 0;
    unit = 0;
    first = true;
    isOpened = false;
    currentTab = 0;
    tabs.assign(initialTabs, ' ');
}

void Vtr::VtrFileHandle::WriteTabs()
{
    if (tabs.size() < currentTab) tabs.assign(currentTab, ' ');
    if (handle != nullptr && currentTab > 0 && std::fwrite(tabs.data(), 1, currentTab, handle) != currentTab)
        whole = false;
}

void Vtr::VtrFileHandle::Tabify() { WriteTabs(); }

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
            selfClosing = end >= 2 && Format[end - 1] == '>' && Format[end - 2] == '/';
        }
    } else {
        Tabify();
    }
    if (handle != nullptr) {
        va_list args;
        va_start(args, Format);
        if (std::vfprintf(handle, Format, args) < 0) whole = false;
        va_end(args);
        if (!tagLine && std::fputc('\n', handle) == EOF) whole = false;
    }
    if (selfClosing) currentTab = currentTab >= tabStep ? currentTab - tabStep : 0;
}

bool Vtr::VtrFileHandle::OpenHandle(const char* f, const char* mode)
{
    CloseHandle();
    whole = true;
    if (f == nullptr || mode == nullptr) return false;
    handle = std::fopen(f, mode);
    return handle != nullptr;
}

void Vtr::VtrFileHandle::CloseHandle()
{
    if (handle == nullptr) return;
    if (std::ferror(handle)) whole = false;
    if (std::fclose(handle) != 0) whole = false;
    handle = nullptr;
}

// ---------------------------------------------------------------------------
// Vtr

Vtr::Vtr() : iproc(0), nb_procs(1), lastFileWhole(true), collectionWhole(true) { outFormat = "%lf"; }

Vtr::~Vtr() {}

void Vtr::OpenFile(const std::string& prefix, int proc_rank, int num_procs, int restart)
{
    fd.SetPrefix(prefix);
    if (proc_rank != -1 && num_procs != -1) {
        iproc = proc_rank;
        nb_procs = num_procs;
    }
    if (fd.first && restart != -1) {
        fd.restart = restart;
        fd.counter = restart;
        fd.first = false;
    }
    ++fd.counter;
    const std::string name = proc_rank == -1 ? Compose("%s_%d.vtr", prefix.c_str(), fd.counter)
                                             : Compose("%s_%d_%d.vtr", prefix.c_str(), iproc, fd.counter);
    // A file that is still open from an unfinished document is closed, so
    // that no stream is lost.
    fd.CloseHandle();
    lastFileWhole = false;
    if (name.size() > maxFileName || !fd.OpenHandle(name.c_str(), "w+")) {
        Message("Problem creating file %s.\n", name.c_str());
        fd.whole = false;
    }
    fd.currentTab = 0;
    fd.Fprintf(xmlHeader);
    fd.Fprintf("<VTKFile type=\"RectilinearGrid\" version=\"0.1\" format=\"ascii\">\n");
    fd.isOpened = true;
}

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
    const bool created = fd.GetHandle() != nullptr;
    fd.CloseHandle();
    lastFileWhole = created && fd.IsWhole();
    fd.Clear();
}

void Vtr::CollectFile()
{
    if (iproc == 0) {
        const std::string prefix = fd.GetPrefix();
        const std::string name = prefix + ".pvd";
        // The collection has its own stream; an unclosed grid file keeps its own.
        VtrFileHandle out;
        if (name.size() > maxFileName || !out.OpenHandle(name.c_str(), "w")) {
            HandleError("VTR_collect_file: Error, problem creating file\n", " ");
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
            collectionWhole = out.IsWhole();
        }
    } else {
        collectionWhole = true;
    }
    fd.counter = 0;
    fd.restart = 0;
    fd.first = true;
    iproc = 0;
    nb_procs = 1;
}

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

void Vtr::WriteDataVector(double** x, const char* Prefix, const char* Name)
{
    const std::string name = Compose("%s_%s", Prefix, Name);
    fd.Fprintf(dataArrayFormat, name.c_str(), 1);
    for (unsigned j = 0; x != nullptr && j < fd.nyy; ++j)
        for (unsigned i = 0; i < fd.nxx; ++i) fd.Fprintf(outFormat, x[i][j]);
    fd.Fprintf(endDataArray);
}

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

void Vtr::PrepareFormat(Array3F<double>&, char* Format, int num) { JoinFormat(Format, outFormat, num); }
void Vtr::PrepareFormat(Array3F<int>&, char* Format, int num) { JoinFormat(Format, "%d", num); }
void Vtr::PrepareFormat(Array3F<short>&, char* Format, int num) { JoinFormat(Format, "%d", num); }
void Vtr::PrepareFormat(double*, char* Format, int num) { JoinFormat(Format, outFormat, num); }
void Vtr::PrepareFormat(int*, char* Format, int num) { JoinFormat(Format, "%d", num); }
void Vtr::PrepareFormat(short*, char* Format, int num) { JoinFormat(Format, "%d", num); }

void Vtr::HandleError(const char* name, const char* message)
{
    Message("\n    *** Error *** %s: %s\n", name ? name : "", message ? message : "");
}

void Vtr::HandleWarning(const char* name, const char* message)
{
    Message("\n   *** Warning *** %s: %s\n", name ? name : "", message ? message : "");
}
