#ifndef VTRWRITER_VTR_H
#define VTRWRITER_VTR_H

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "General/ArrayF.h"
#include "General/OutputFile.h"

// Writer of VTK XML rectilinear-grid files (.vtr, ASCII) and of the
// collection file (.pvd) that lists a series of them as time steps and parts.
//
// Calling order for one file: OpenFile, WriteMesh3d, any number of
// WriteScalar3d / WriteVector3d (or the plain array writers), CloseFile. A
// series is any number of such files with the same prefix, ended by one
// CollectFile. Problems are reported on standard error and never stop the
// program; nothing is ever written through a stream that could not be
// created. IsLastFileWhole and IsCollectionWhole tell afterwards whether the
// last closed file and the last collection were created and written whole.
class Vtr {
public:
    // The current output file and its state. Every line goes through
    // Fprintf, which derives the indentation from the line itself.
    class VtrFileHandle {
    public:
        VtrFileHandle();
        virtual ~VtrFileHandle();
        VtrFileHandle(const VtrFileHandle&) = delete;
        VtrFileHandle& operator=(const VtrFileHandle&) = delete;

        // Writes one line: a tag line (first character '<') carries its own
        // line end and moves the indentation (open +3, close -3, "<?" and
        // self-closing lines leave it); a value line is written at the
        // current indentation and gets "\n" appended. Without a stream
        // nothing is written, but the indentation still follows the line.
        void Fprintf(const char* Format, ...);
        // Writes the current indentation.
        void Tabify();
        // dir true: writes the indentation, then deepens it by 3; false:
        // makes it 3 shallower (never below 0), then writes it.
        void Tabify(bool dir);
        // No stream, grid counts 0, first true, not opened, indentation 0;
        // prefix, counter and restart are kept.
        void Clear();

        void SetPrefix(const std::string& p) { prefix = p; }
        const std::string& GetPrefix() const { return prefix; }
        // Opens the stream; true on success. A failure leaves no stream.
        bool OpenHandle(const char* f, const char* mode);
        // Closes the stream (if any) and forgets it.
        void CloseHandle();
        // A stream of the caller's, written through (and closed by
        // CloseHandle) instead of a file opened by name.
        void SetHandle(FILE* h);
        FILE* GetHandle() const { return handle; }
        // True while a file or stream is there to write to.
        bool HasOutput() const { return file.IsOpen() || handle != nullptr; }
        // True while every write since OpenHandle (and its closing) succeeded.
        bool IsWhole() const { return whole; }
        // Why the last file was not written whole (empty when it was).
        const std::string& Reason() const { return reason; }

        // One value line at the current indentation, exactly as Fprintf
        // with "%lf" (or "%lf %lf %lf") gives it.
        void ValueLine(double v);
        void ValueLine(double a, double b, double c);
        // n such lines, one per value.
        void ValueLines(const double* v, size_t n);

    private:
        friend class Vtr;
        void WriteTabs();
        TextBuffer* Out();
        void Spill();

        OutputFile file;     // the file opened by name, written whole or not at all
        StreamBuffer stream; // the caller's stream, when one was set
        std::string reason;
        FILE* handle;
        std::string prefix;      // directory part and base name of the series, no extension
        unsigned int currentTab; // indentation in blanks
        std::string tabs;        // at least currentTab blanks
        int unit;
        int counter;                // number of the last file opened in the series (1-based)
        int restart;                // step the series was restarted from; 0 otherwise
        unsigned int nxx, nyy, nzz; // point counts of the current grid
        bool first;                 // the series may still take a restart number
        bool isOpened;              // from OpenFile to CloseFile
        bool whole;                 // no write to the stream has failed
    };

    // Class-wide formats, shared by every writer of the process. outFormat is
    // the format of one floating value; each construction sets it to "%lf".
    static const char* outFormat;
    static const char* const xmlHeader;
    static const char* const dataArrayFormat;
    static const char* const endDataArray;

    // Size of the line-format buffers that PrepareFormat fills.
    static const int formatSize = 256;

    Vtr();
    virtual ~Vtr();
    Vtr(const Vtr&) = delete;
    Vtr& operator=(const Vtr&) = delete;

    // Opens the next file of the series: "<prefix>_<counter>.vtr", or
    // "<prefix>_<rank>_<counter>.vtr" when proc_rank is given. -1 in any of
    // the last three arguments means "not given". A restart number is taken
    // only by the first OpenFile after construction, CloseFile or
    // CollectFile. A file that cannot be created (or whose name exceeds 255
    // characters) is reported with "Problem creating file %s.\n"; the series
    // goes on and nothing is written for that file.
    void OpenFile(const std::string& prefix, int proc_rank, int num_procs, int restart);
    // Closes the document and the file; warns when no file is open.
    void CloseFile();
    // Rank 0 writes "<prefix>.pvd" listing steps 1..counter (for every part);
    // then every writer starts a new series.
    void CollectFile();

    // True when the last file closed by CloseFile was created and written
    // whole (true before any file).
    bool IsLastFileWhole() const { return lastFileWhole; }
    // True when the last CollectFile wrote its collection whole, or had
    // none to write (rank other than 0); true before any CollectFile.
    bool IsCollectionWhole() const { return collectionWhole; }

    // One array named Name with size components and the nx values of x, one
    // per line (outFormat for double, "%d" for int and short).
    void WriteDataArray(double* x, int nx, const char* Name, int size);
    void WriteDataArray(int* x, int nx, const char* Name, int size);
    void WriteDataArray(short* x, int nx, const char* Name, int size);

    // One 1-component array named "<Prefix>_<Name>" of x[i][j] (j outer, i
    // inner) or x[i][j][k] (k outer, i inner) over the current grid counts.
    void WriteDataVector(double** x, const char* Prefix, const char* Name);
    void WriteDataVector(double*** x, const char* Prefix, const char* Name);
    void WriteDataVector(int** x, const char* Prefix, const char* Name);
    void WriteDataVector(int*** x, const char* Prefix, const char* Name);

    // Writes into Format (at least formatSize characters) a line format of
    // num conversions joined by single blanks: outFormat for double, "%d"
    // for int and short. The first argument only selects the type. A format
    // that would not fit is cut at the last whole conversion.
    void PrepareFormat(Array3F<double>& a, char* Format, int num);
    void PrepareFormat(Array3F<int>& a, char* Format, int num);
    void PrepareFormat(Array3F<short>& a, char* Format, int num);
    void PrepareFormat(double* p, char* Format, int num);
    void PrepareFormat(int* p, char* Format, int num);
    void PrepareFormat(short* p, char* Format, int num);

    // "\n    *** Error *** %s: %s\n" and "\n   *** Warning *** %s: %s\n" on
    // standard error.
    void HandleError(const char* name, const char* message);
    void HandleWarning(const char* name, const char* message);

    VtrFileHandle& FileHandle() { return fd; }

    // The grid head and the three coordinate arrays; must come first after
    // OpenFile. Sets the grid counts that every array writer uses.
    template <class T> void WriteMesh3d(T* x, T* y, T* z, unsigned xSize, unsigned ySize, unsigned zSize)
    {
        fd.nxx = xSize;
        fd.nyy = ySize;
        fd.nzz = zSize;
        fd.Fprintf("<RectilinearGrid WholeExtent=\"1 %d 1 %d 1 %d\">\n", static_cast<int>(xSize),
                   static_cast<int>(ySize), static_cast<int>(zSize));
        fd.Fprintf("<Piece Extent=\"1 %d 1 %d 1 %d\">\n", static_cast<int>(xSize), static_cast<int>(ySize),
                   static_cast<int>(zSize));
        fd.Fprintf("<Coordinates>\n");
        WriteDataArray(x, static_cast<int>(fd.nxx), "X_COORDINATES", 1);
        WriteDataArray(y, static_cast<int>(fd.nyy), "Y_COORDINATES", 1);
        WriteDataArray(z, static_cast<int>(fd.nzz), "Z_COORDINATES", 1);
        fd.Fprintf("</Coordinates>\n");
        fd.Fprintf("<PointData>\n");
    }

    // One point-data array of one component over the grid, x fastest. An
    // array whose extents differ from the grid is reported; points outside
    // it are written as zero.
    template <class T> void WriteScalar3d(const char* name, Array3F<T>& array)
    {
        if (!SameSizes(array, fd.nxx, fd.nyy, fd.nzz))
            HandleWarning("Vtr::WriteScalar3d", "Incompatible component and mesh sizes.");
        char Format[formatSize];
        PrepareFormat(array, Format, 1);
        fd.Fprintf(dataArrayFormat, name, 1);
        const bool plain = IsPlainDouble<T>(Format);
        if (plain && AsDoubles(array.GetData()) != nullptr && SameSizes(array, fd.nxx, fd.nyy, fd.nzz)) {
            // The array's own order is the file's (x fastest).
            fd.ValueLines(AsDoubles(array.GetData()), array.GetTotalSize());
            fd.Fprintf(endDataArray);
            return;
        }
        for (unsigned k = 0; k < fd.nzz; ++k)
            for (unsigned j = 0; j < fd.nyy; ++j)
                for (unsigned i = 0; i < fd.nxx; ++i) {
                    if (plain)
                        fd.ValueLine(static_cast<double>(ValueOrZero(array, i, j, k)));
                    else
                        fd.Fprintf(Format, ValueOrZero(array, i, j, k));
                }
        fd.Fprintf(endDataArray);
    }

    // One point-data array of three components, then the components as
    // "X_<name>", "Y_<name>", "Z_<name>". Sizes that differ from the grid
    // are reported; points outside an array are written as zero.
    template <class T>
    void WriteVector3d(const char* name, Array3F<T>& vx, Array3F<T>& vy, Array3F<T>& vz, unsigned xSize, unsigned ySize,
                       unsigned zSize)
    {
        if (xSize != fd.nxx || ySize != fd.nyy || zSize != fd.nzz)
            HandleWarning("Vtr::WriteVector3d", "Incompatible component and mesh sizes.");
        char Format[formatSize];
        PrepareFormat(vx, Format, 3);
        fd.Fprintf(dataArrayFormat, name, 3);
        const bool plain = IsPlainDouble<T>(Format, 3);
        for (unsigned k = 0; k < fd.nzz; ++k)
            for (unsigned j = 0; j < fd.nyy; ++j)
                for (unsigned i = 0; i < fd.nxx; ++i) {
                    if (plain)
                        fd.ValueLine(static_cast<double>(ValueOrZero(vx, i, j, k)),
                                     static_cast<double>(ValueOrZero(vy, i, j, k)),
                                     static_cast<double>(ValueOrZero(vz, i, j, k)));
                    else
                        fd.Fprintf(Format, ValueOrZero(vx, i, j, k), ValueOrZero(vy, i, j, k),
                                   ValueOrZero(vz, i, j, k));
                }
        fd.Fprintf(endDataArray);
        PrepareFormat(vx, Format, 1);
        const bool plainOne = IsPlainDouble<T>(Format);
        const char* const axes[3] = {"X_", "Y_", "Z_"};
        Array3F<T>* const parts[3] = {&vx, &vy, &vz};
        for (int c = 0; c < 3; ++c) {
            const std::string component = std::string(axes[c]) + name;
            fd.Fprintf(dataArrayFormat, component.c_str(), 1);
            if (plainOne && AsDoubles(parts[c]->GetData()) != nullptr && SameSizes(*parts[c], fd.nxx, fd.nyy, fd.nzz)) {
                fd.ValueLines(AsDoubles(parts[c]->GetData()), parts[c]->GetTotalSize());
                fd.Fprintf(endDataArray);
                continue;
            }
            for (unsigned k = 0; k < fd.nzz; ++k)
                for (unsigned j = 0; j < fd.nyy; ++j)
                    for (unsigned i = 0; i < fd.nxx; ++i) {
                        if (plainOne)
                            fd.ValueLine(static_cast<double>(ValueOrZero(*parts[c], i, j, k)));
                        else
                            fd.Fprintf(Format, ValueOrZero(*parts[c], i, j, k));
                    }
            fd.Fprintf(endDataArray);
        }
    }

protected:
    VtrFileHandle fd;
    int iproc;    // rank of the writing process
    int nb_procs; // number of writing processes

private:
    // True when the line format is "%lf" (num times, joined by blanks) for
    // double values: such lines are formatted by hand.
    template <class T> static bool IsPlainDouble(const char* Format, int num = 1)
    {
        if (!std::is_same<T, double>::value) return false;
        return std::strcmp(Format, num == 1 ? "%lf" : "%lf %lf %lf") == 0;
    }
    // The values of a double array as they are; never called for others.
    static const double* AsDoubles(const double* p) { return p; }
    template <class U> static const double* AsDoubles(const U*) { return nullptr; }
    template <class T> static bool SameSizes(const Array3F<T>& a, unsigned nx, unsigned ny, unsigned nz)
    {
        return a.GetSize(0) == nx && a.GetSize(1) == ny && a.GetSize(2) == nz;
    }
    template <class T> static T ValueOrZero(const Array3F<T>& a, unsigned i, unsigned j, unsigned k)
    {
        if (a.GetData() == nullptr || i >= a.GetSize(0) || j >= a.GetSize(1) || k >= a.GetSize(2)) return T();
        return a.Value(i, j, k);
    }

    bool lastFileWhole;
    bool collectionWhole;
};

#endif
