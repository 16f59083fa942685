#pragma once
// The scanner of the SELECT parser: turns one statement into the parser's
// tokens. Hand-written, see docs/decisions/database.md ("SELECT analysis").

#include <cstddef>
#include <string>
#include <string_view>

namespace zor {

class TSelectParser;

// Common base of the scanner and the parser: Execute is the scanner's next
// token and the parser's whole parse.
class TLexerParserBase {
public:
    virtual ~TLexerParserBase() = default;
    virtual int Execute() = 0;
};

class TSelectLexer : public TLexerParserBase {
public:
    // Binds the scanner to its parser and to a new statement. CR bytes are
    // dropped everywhere (literals included) and a NUL byte ends the text.
    void Init(TSelectParser& parser, std::string_view text);
    // The next token (0 at the end of the text). Identifiers and named
    // parameters give the parser a new TParserVar as the token's value;
    // other tokens of more than one character give it none.
    int Execute() override;

private:
    int scanNumber();
    int scanWord();
    int scanQuoted(int token, std::size_t textStart);
    int scanString();
    int tokenWithName(int token, std::string name);
    std::size_t nameEnd(std::size_t from) const;
    char peek(std::size_t offset) const;

    TSelectParser* parser = nullptr;
    std::string input;
    std::size_t position = 0;
    bool inComment = false;
};

}  // namespace zor
