#ifndef MESHCONV_VISUALFILEPLACEHOLDER_H
#define MESHCONV_VISUALFILEPLACEHOLDER_H

#include "meshconv/VisualFile.h"

// Declares a model type that is not read: every operation does nothing and
// returns false, without a message.
#define DDA_VISUAL_FILE_PLACEHOLDER(cls, base)                                                                         \
    class cls : public base {                                                                                          \
    public:                                                                                                            \
        bool Read(const std::string&) override { return false; }                                                       \
        bool HasReader() const override { return false; }                                                              \
        bool Write(const std::string&) override { return false; }                                                      \
        bool VoxlatWrite(const std::string&) override { return false; }                                                \
                                                                                                                       \
    protected:                                                                                                         \
        bool Prepare() override { return false; }                                                                      \
    }

#endif
