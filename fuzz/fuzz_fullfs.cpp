// Writing into a full or tiny file system: a construction string is built
// on small limits and saved as a shape file into DDA_FUZZ_FULL_DIR (fuzz/
// run.sh mounts a tiny file system there when it may), where the first byte
// of the input decides how much of the free room a filler file takes first;
// without it into a scratch folder with the process's file size limit set
// to 64 times that byte, so that every write past it fails as on a full
// disk. Whatever happens, the file is either the whole new shape file (the
// save said so) or the previous one, untouched.
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>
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

std::string scratch;
void RemoveScratch() { ::rmdir(scratch.c_str()); }

std::string Dir()
{
    const char* d = std::getenv("DDA_FUZZ_FULL_DIR");
    if (d != nullptr && *d != '\0') return d;
    scratch = "/tmp/dda_fuzz_fullfs_" + std::to_string(static_cast<long>(::getpid()));
    ::mkdir(scratch.c_str(), 0700);
    std::atexit(RemoveScratch);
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
    if (FILE* f = std::getenv("DDA_FUZZ_FULL_DIR") != nullptr ? std::fopen(filler.c_str(), "wb") : nullptr) {
        const std::string block(512, 'x');
        for (int i = 0; i < data[0]; ++i)
            if (std::fwrite(block.data(), 1, block.size(), f) != block.size()) break;
        std::fclose(f);
    }
    const bool tinyFs = std::getenv("DDA_FUZZ_FULL_DIR") != nullptr;
    rlimit old;
    ::getrlimit(RLIMIT_FSIZE, &old);
    if (!tinyFs) {
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
        rlimit tiny = old;
        tiny.rlim_cur = 64 * static_cast<rlim_t>(data[0]);
        ::setrlimit(RLIMIT_FSIZE, &tiny);
    }
    const bool saved = t->Save(target.c_str());
    if (!tinyFs) ::setrlimit(RLIMIT_FSIZE, &old);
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
