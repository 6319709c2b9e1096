#include "web/ErrorPosition.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace {

// The number after `key` in the first message that holds it; -1 if none.
long NumberAfter(const std::string& messages, const char* key)
{
    const size_t at = messages.find(key);
    if (at == std::string::npos) return -1;
    const char* start = messages.c_str() + at + std::string(key).size();
    char* end = nullptr;
    const long n = std::strtol(start, &end, 10);
    return end == start ? -1 : n;
}

// The word after `key` up to the line end; empty if none.
std::string WordAfter(const std::string& messages, const char* key)
{
    const size_t at = messages.find(key);
    if (at == std::string::npos) return std::string();
    const size_t from = at + std::string(key).size();
    size_t to = from;
    while (to < messages.size() && messages[to] != '\n' && messages[to] != ' ') ++to;
    return messages.substr(from, to - from);
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.'; }

// The first place where `word` stands as a whole word of text.
long FindWord(const std::string& text, const std::string& word)
{
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool startsWord = at == 0 || !IsWordChar(text[at - 1]);
        const bool endsWord = at + word.size() >= text.size() || !IsWordChar(text[at + word.size()]);
        if (startsWord && endsWord) return static_cast<long>(at);
    }
    return -1;
}

// The unmatched parenthesis: a ')' without its '(', else the last '(' left open.
long UnmatchedParenthesis(const std::string& text)
{
    std::vector<size_t> open;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') open.push_back(i);
        if (text[i] == ')') {
            if (open.empty()) return static_cast<long>(i);
            open.pop_back();
        }
    }
    return open.empty() ? -1 : static_cast<long>(open.back());
}

} // namespace

int ErrorPosition(const std::string& text, const std::string& messages, ConstructorStatus status)
{
    long at = -1;
    if (status == ConstructorUnbalancedParentesis) at = UnmatchedParenthesis(text);
    if (at < 0) {
        // The parser counts from the first character of the trimmed text.
        const long p = NumberAfter(messages, "Syntax error near or after position ");
        if (p >= 0) {
            size_t lead = 0;
            while (lead < text.size() && std::isspace(static_cast<unsigned char>(text[lead]))) ++lead;
            at = p + static_cast<long>(lead);
        }
    }
    if (at < 0) {
        const std::string word = WordAfter(messages, "Invalid keyword ");
        if (!word.empty()) at = FindWord(text, word);
    }
    if (at >= static_cast<long>(text.size())) at = text.empty() ? -1 : static_cast<long>(text.size()) - 1;
    return static_cast<int>(at);
}
