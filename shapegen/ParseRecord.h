#ifndef SHAPEGEN_PARSERECORD_H
#define SHAPEGEN_PARSERECORD_H

#include <cstddef>
#include <string>
#include <vector>

#include "shapegen/ConstructorStatus.h"

// What the parser read of one construction string, for a report on the
// text: it stands beside the Program, which holds only what is evaluated.
// Offsets are into the trimmed string.
class ParseRecord {
public:
    // One step of the string as the parser read it, in the order written:
    // a figure (the program's Figures()[figure]; its own record says what its
    // text held), a set operator, parenthesis or ';', or a '^' statement.
    struct TextEntry {
        enum Kind { FigureText, OperatorText, StatementText };
        Kind kind = FigureText;
        std::string name;
        size_t position = 0;  // of the name
        size_t textStart = 0; // a figure's or statement's text: after the character that follows the name
        size_t figure = 0;
        bool nameAndParenthesis = true;  // a figure's '(' follows its name directly
        std::vector<size_t> emptyFields; // a figure's empty fields (",," or ",)"): the offset of each second mark
        std::vector<double> numbers;     // a statement's numbers as read
    };
    static constexpr size_t NothingUnread = static_cast<size_t>(-1);

    // The parser adds to the record as it reads.
    void NoteText(const TextEntry& e) { texts.push_back(e); }
    const std::vector<TextEntry>& Texts() const { return texts; }
    // A last word without parentheses that the parser did not read.
    void NoteUnread(size_t position, const std::string& word)
    {
        unreadPosition = position;
        unreadWord = word;
    }
    size_t UnreadPosition() const { return unreadPosition; }
    const std::string& UnreadWord() const { return unreadWord; }
    // Forgets what was read (the error stays).
    void ClearTexts()
    {
        texts.clear();
        unreadPosition = NothingUnread;
        unreadWord.clear();
    }

    // Why the last parse failed; ConstructorNoError after a successful one.
    ConstructorError error;

private:
    std::vector<TextEntry> texts;
    size_t unreadPosition = NothingUnread;
    std::string unreadWord;
};

#endif
