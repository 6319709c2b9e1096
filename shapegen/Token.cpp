/*
 * Defines the virtual destructor and the stream output of tokens.
 */
#include "shapegen/Token.h"

Token::~Token() {}

std::ostream& operator<<(std::ostream& os, const Token& t) { return os << t.GetName() << '\n'; }
