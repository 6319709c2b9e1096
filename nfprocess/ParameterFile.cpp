#include "nfprocess/ParameterFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "General/Definitions.h"

ParameterFile::ParameterFile(const char* programName) : program(programName), file(nullptr), line(0) {}

ParameterFile::~ParameterFile()
{
    if (file != nullptr) std::fclose(file);
}

bool ParameterFile::Open(const char* name)
{
    if (file != nullptr) std::fclose(file);
    line = 0;
    file = name != nullptr ? std::fopen(name, "r") : nullptr;
    return file != nullptr;
}

ParameterFile::LineStatus ParameterFile::ReadLine(char* buf)
{
    buf[0] = '\0';
    if (file == nullptr || mgets(buf, maxLine + 1, file) == nullptr) return LineMissing;
    ++line;
    const size_t len = std::strlen(buf);
    if (len == static_cast<size_t>(maxLine) && buf[len - 1] != '\n') {
        // Either the line ends right here or it goes on: consume the rest.
        int c = std::fgetc(file);
        if (c == '\r') c = std::fgetc(file);
        if (c == '\n' || c == EOF) return LineRead;
        while (c != '\n' && c != EOF) c = std::fgetc(file);
        buf[0] = '\0';
        return LineTooLong;
    }
    return LineRead;
}

bool ParameterFile::Refuse(const char* what)
{
    std::printf("Error in %s parameter file: line %d %s.\n", program, line, what);
    return false;
}

bool ParameterFile::ReadName(char* name)
{
    name[0] = '\0';
    char buf[maxLine + 2];
    const LineStatus st = ReadLine(buf);
    if (st == LineMissing) {
        ++line;
        return Refuse("is missing");
    }
    if (st == LineTooLong) return Refuse("is longer than 254 characters");
    ExtractFirstWord(buf, '\'', false);
    if (std::strlen(buf) > static_cast<size_t>(maxName)) return Refuse("holds a name longer than 63 characters");
    std::memcpy(name, buf, std::strlen(buf) + 1);
    return true;
}

bool ParameterFile::ReadInt(int& value)
{
    char buf[maxLine + 2];
    const LineStatus st = ReadLine(buf);
    if (st == LineMissing) {
        ++line;
        return Refuse("is missing");
    }
    if (st == LineTooLong) return Refuse("is longer than 254 characters");
    // The leading integer as "%d" reads it, without its overflow.
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(buf, &end, 10);
    if (end == buf || errno == ERANGE || v < INT_MIN || v > INT_MAX) return Refuse("holds no integer");
    value = static_cast<int>(v);
    return true;
}
