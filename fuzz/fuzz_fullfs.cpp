// Writing into a full or tiny file system: a construction string is built
// on small limits and saved as a shape file into DDA_FUZZ_FULL_DIR (fuzz/
// run.sh mounts a tiny file system there; without it a scratch folder).
// The first byte of the input decides how much of the free room a filler
// file takes first. Whatever happens, the file is either the whole new
// shape file (the save said so) or the previous one, untouched.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "fuzz/FuzzTarget.h"

namespace {

std::string Content(const std::string& path)
{
    std::string s;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return "<none>";
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}

std::string Dir()
{
    const char* d = std::getenv("DDA_FUZZ_FULL_DIR");
    if (d != nullptr && *d != '\0') return d;
    const std::string scratch = "/tmp/dda_fuzz_fullfs_" + std::to_string(static_cast<long>(::getpid()));
    ::mkdir(scratch.c_str(), 0700);
    return scratch;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096) return 0;
    static const std::string dir = Dir();
    const std::string target = dir + "/t.out", filler = dir + "/filler", reference = fuzzing::ScratchFile("fullref");
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::unique_ptr<ConstructTarget> t(new ConstructTarget(nullptr, Vect3<double>(-8, -8, -8), Vect3<double>(8, 8, 8)));
    if (!t->FromString(text) || !t->Build()) return 0;
    if (!t->Save(reference.c_str())) return 0;
    const std::string expected = Content(reference);
    std::remove(reference.c_str());

    // The previous file (a short one, which may itself not fit), then the
    // filler taking a share of what is left.
    if (FILE* f = std::fopen(target.c_str(), "wb")) {
        std::fputs("previous shape file\n", f);
        std::fclose(f);
    }
    const std::string before = Content(target);
    if (FILE* f = std::fopen(filler.c_str(), "wb")) {
        const std::string block(512, 'x');
        for (int i = 0; i < data[0]; ++i)
            if (std::fwrite(block.data(), 1, block.size(), f) != block.size()) break;
        std::fclose(f);
    }
    const bool saved = t->Save(target.c_str());
    const std::string after = Content(target);
    std::remove(filler.c_str());
    std::remove(target.c_str());
    if (saved ? after != expected : after != before) {
        std::fprintf(stderr, "save %s, but the file is %s\n", saved ? "reported Ok" : "failed",
                     saved ? "not the whole shape file" : "no longer the previous one");
        std::abort();
    }
    return 0;
}
