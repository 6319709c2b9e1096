#ifndef GENERAL_TOKENIZER_H
#define GENERAL_TOKENIZER_H

#include <cstring>

// A reentrant tokenizer with the classic cutting rule: tokens are maximal runs
// of characters not in the separator set, adjacent separators give no empty
// token, and each token is terminated in place (the text is modified). Each
// instance keeps its own position, so readers may nest.
class Tokenizer {
public:
    Tokenizer(char* text, const char* separators) : pos(text), seps(separators) {}

    // The next token, or null when none is left. The separator set may change
    // between calls.
    char* Next(const char* separators = nullptr)
    {
        if (separators != nullptr) seps = separators;
        if (pos == nullptr) return nullptr;
        pos += std::strspn(pos, seps);
        if (*pos == '\0') {
            pos = nullptr;
            return nullptr;
        }
        char* start = pos;
        pos += std::strcspn(pos, seps);
        if (*pos != '\0') {
            *pos = '\0';
            ++pos;
        } else {
            pos = nullptr;
        }
        return start;
    }

    // What is left after the last token (null at the end).
    char* Rest() const { return pos; }

private:
    char* pos;
    const char* seps;
};

#endif
