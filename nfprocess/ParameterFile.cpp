/*
 * Reads a program's parameter file line by line and keeps a line count for its error messages.
 * Start opens the file and takes the data file name from its first line; the caller then continues
 * with ReadInt or ReadLine. ReadName and ReadInt go through ReadValueLine, which reports a missing
 * or overlong line, while ReadLine leaves that to its caller.
 */
#include "nfprocess/ParameterFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "General/Definitions.h"
#include "General/TextInput.h"

// The program name is kept as a pointer, so the string must outlive this object.
ParameterFile::ParameterFile(const char* programName)
    : program(programName), defaultName(std::string(programName) + ".par"), file(nullptr), reader(nullptr),
      kind(PathMissing), line(0)
{
}

ParameterFile::~ParameterFile()
{
    if (file != nullptr) std::fclose(file);
}

bool ParameterFile::Open(const char* name)
{
    if (file != nullptr) std::fclose(file);
    line = 0;
    file = OpenRegularFile(name, kind);
    // The reader is rebuilt for the new stream, as the old one refers to a file that is now
    // closed.
    reader = LineReader(file);
    return file != nullptr;
}

bool ParameterFile::Start(int argc, char** argv, char* dataName)
{
    dataName[0] = '\0';
    // The C standard wants setvbuf called before any other operation on the stream, so nothing may
    // be printed earlier on this path.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // With two or more arguments the default name is used, as with none.
    const char* parName = argc == 2 ? argv[1] : defaultName.c_str();
    if (std::strlen(parName) > static_cast<size_t>(maxName)) {
        std::printf("Error: %s parameter file name is longer than %d characters.\n", program, maxName);
        return false;
    }
    std::printf(">%s using parameter file = %s\n", program, parName);
    if (!Open(parName)) {
        if (kind != PathMissing)
            std::printf("Error: %s parameter file %s is %s.\n", program, parName, PathKindText(kind));
        else
            std::printf("Error opening %s parameter file.\n", program);
        return false;
    }
    if (!ReadName(dataName)) return false;
    std::printf(">%s input data from %s\n", program, dataName);
    return true;
}

ParameterFile::LineStatus ParameterFile::ReadLine(char* buf)
{
    buf[0] = '\0';
    std::string text;
    const LineReader::Status st = reader.Next(text, static_cast<size_t>(maxLine));
    if (st == LineReader::LineEnd || st == LineReader::LineCapped) return LineMissing;
    ++line;
    if (st == LineReader::LineTooLong) return LineTooLong;
    std::memcpy(buf, text.c_str(), text.size() + 1);
    return LineRead;
}

bool ParameterFile::Refuse(const char* what)
{
    std::printf("Error in %s parameter file: line %d %s.\n", program, line, what);
    return false;
}

bool ParameterFile::ReadValueLine(char* buf)
{
    const LineStatus st = ReadLine(buf);
    if (st == LineMissing) {
        ++line;
        return Refuse("is missing");
    }
    if (st == LineTooLong) return Refuse("is longer than 254 characters");
    return true;
}

bool ParameterFile::ReadName(char* name)
{
    name[0] = '\0';
    char buf[maxLine + 2];
    if (!ReadValueLine(buf)) return false;
    ExtractFirstWord(buf, '\'', false);
    if (std::strlen(buf) > static_cast<size_t>(maxName)) return Refuse("holds a name longer than 63 characters");
    std::memcpy(name, buf, std::strlen(buf) + 1);
    return true;
}

bool ParameterFile::ReadInt(int& value)
{
    char buf[maxLine + 2];
    if (!ReadValueLine(buf)) return false;
    // The leading integer as "%d" reads it, without its overflow.
    long v = 0;
    bool outOfRange = false;
    // A long can be wider than an int, hence the second range test: 3000000000 is refused whatever
    // the width of long, and value keeps its old content.
    if (ReadInteger(buf, v, &outOfRange) == nullptr || outOfRange || v < INT_MIN || v > INT_MAX)
        return Refuse("holds no integer");
    value = static_cast<int>(v);
    return true;
}
