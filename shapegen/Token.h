#ifndef SHAPEGEN_TOKEN_H
#define SHAPEGEN_TOKEN_H

#include <ostream>
#include <string>

// A token of the construction language: a figure or an operator. It carries
// the name under which it was created (a figure's registered name, or an
// operator's keyword text). Tokens are owned by whoever created them and are
// deleted through the virtual destructor.
class Token {
public:
    Token() {}
    explicit Token(const char* name) { SetName(name); }
    virtual ~Token();

    // A null name clears it.
    void SetName(const char* name) { myName = name ? name : ""; }
    const std::string& GetName() const { return myName; }

protected:
    std::string myName;
};

// Writes the token's name followed by a line end.
std::ostream& operator<<(std::ostream& os, const Token& t);

#endif
