#ifndef WEB_ERRORPOSITION_H
#define WEB_ERRORPOSITION_H

#include <string>

#include "shapegen/Constructor.h"

// Where in `text` a failed parse went wrong, as a 0-based character index
// for the page's caret; -1 when no position can be named. Read from what the
// parser reported: the position of a syntax error, the first place of an
// unknown keyword, the unmatched parenthesis.
int ErrorPosition(const std::string& text, const std::string& messages, ConstructorStatus status);

#endif
