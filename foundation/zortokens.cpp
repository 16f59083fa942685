/*
 * Splits parameter texts into tokens and joins tokens back into texts, with quoting that both
 * directions agree on. StringToList hands the text to a Splitter, which walks it once, gathers a
 * name and a value, and writes them to the caller's list at each delimiter. GetTokenS instead eats
 * a text from the front, one token per call, and undoes the quoting that QuoteToken, JoinTokens
 * and AddTokenS apply. GetNVName and GetNVValue work on a single line and share the helper that
 * finds its "=".
 */
#include "foundation/zortokens.h"

#include "foundation/trace.h"
#include "foundation/zortext.h"

namespace zor {

namespace {

constexpr const char* kNulDelimiter = "StringToList: no se puede usar #0 como delimitador o marcador de strings";
constexpr const char* kSeparatorChange = "StringToList: no se puede cambiar el delimitador nombre/valor a ";
constexpr const char* kSeparatorAlready = " porque ya está en ";
constexpr const char* kQuotedWithout = "StringToList: Cadena citada sin ";
constexpr const char* kClosing = " de cierre (";
constexpr const char* kNoSeparatorAfter = "StringToList: Cadena citada sin separador detrás (";
constexpr const char* kWrongNameValue = "StringToList: Cadena errónea nombre";
constexpr const char* kUnterminatedToken = "): token sin terminar(";

// The members in ascending order, two upper-case hexadecimal digits each.
std::string HexMembers(const CharSet& set) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char member : set.Members()) {
        // A char from 0x80 up may be negative and would index before the digits. A tab, byte 9,
        // gives "09".
        const auto byte = static_cast<unsigned char>(member);
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0F];
    }
    return hex;
}

// Works through one text once: position_ only moves forward, and name_, value_ and inValue_
// describe the token being read. The text, list and options are referred to, not copied, so they
// must outlive Run.
class Splitter {
public:
    // Delimiters and quotes are taken out of the whitespace. With a tab as delimiter, the skip
    // after a closing quote would otherwise swallow the tab that has to follow it.
    Splitter(std::string_view text, StringList& list, const StringToListOptions& options)
        : text_(text), list_(list), options_(options),
          whitespace_(CharSet(" \t\n\r") - options.Delimiters - options.QuoteChars) {}

    // Each round reads one part, a name or a value, then looks at the character that stopped it.
    // "a=1;b" with ";" as delimiter reads a, switches to the value at "=", reads 1, writes a=1 at
    // ";" and writes b after the loop.
    void Run() {
        ZTRACE(tlAll, "Whitespaces: " + HexMembers(whitespace_));
        UpdateGuard guard(list_);
        if (options_.ClearFirst) list_.Clear();
        const char separator = options_.NameValueDelim;
        // Lines already stored were written under the list's own separator, so it may change only
        // while the list is empty. Clearing comes first, so ClearFirst always allows the change.
        if (list_.NameValueSeparator() != separator) {
            if (list_.Count() > 0)
                throw Exception(kSeparatorChange + std::string(1, separator) + kSeparatorAlready +
                                std::string(1, list_.NameValueSeparator()));
            list_.SetNameValueSeparator(separator);
        }
        SkipWhitespace();
        while (position_ < text_.size()) {
            if (options_.QuoteChars.Contains(text_[position_]))
                ReadQuotedPart();
            else
                ReadUnquotedPart();
            if (position_ >= text_.size()) break;
            if (text_[position_] == separator) {
                // Reached after a quoted value, as in a="1"=2; an unquoted value takes further
                // separators as text.
                if (inValue_)
                    throw Exception(kWrongNameValue + std::string(1, separator) + "valor¿" +
                                    std::string(1, separator) + "valor? (" + std::string(text_) + ").");
                inValue_ = true;
            } else {
                AddToken();
                name_.clear();
                value_.clear();
                inValue_ = false;
            }
            ++position_;
            SkipWhitespace();
        }
        // The last token has no delimiter behind it. After a trailing delimiter both parts are
        // empty and AddToken drops them.
        AddToken();
    }

private:
    bool AtCrLf() const {
        return position_ + 1 < text_.size() && text_[position_] == '\r' && text_[position_ + 1] == '\n';
    }

    void SkipWhitespace() {
        if (!options_.Trim) return;
        while (position_ < text_.size() && whitespace_.Contains(text_[position_])) ++position_;
    }

    std::string& Part() { return inValue_ ? value_ : name_; }

    // The quotes are dropped, a doubled quote stands for one, and the
    // content is kept as it stands (never trimmed).
    void ReadQuotedPart() {
        const char quote = text_[position_++];
        std::string& part = Part();
        const std::size_t size = text_.size();
        // A quote ends the part unless another follows. In "a""b" the loop takes a, skips one
        // quote of the pair, takes the other, takes b and stops at the last quote.
        while (position_ < size &&
               (text_[position_] != quote || (position_ + 1 < size && text_[position_ + 1] == quote))) {
            if (text_[position_] == quote) ++position_;
            part += text_[position_++];
        }
        if (position_ >= size)
            throw Exception(kQuotedWithout + std::string(1, quote) + kClosing + std::string(text_) + ").");
        ++position_;
        SkipWhitespace();
        // When only the LF delimits, the CR of a CR LF is stepped over so that the check below
        // finds the LF. This matters with Trim off, when SkipWhitespace does nothing.
        if (options_.Delimiters.Contains('\n') && !options_.Delimiters.Contains('\r') && AtCrLf()) ++position_;
        if (position_ < size && !options_.Delimiters.Contains(text_[position_]) &&
            text_[position_] != options_.NameValueDelim)
            throw Exception(kNoSeparatorAfter + std::string(text_) + ").");
    }

    // Quote characters inside are ordinary; so are further separators inside
    // a value.
    void ReadUnquotedPart() {
        std::string& part = Part();
        const bool lineFeedDelimits = options_.Delimiters.Contains('\n');
        while (position_ < text_.size() && !options_.Delimiters.Contains(text_[position_]) &&
               (inValue_ || text_[position_] != options_.NameValueDelim)) {
            // A CR without an LF behind it stays in the part. When CR is a delimiter too, the loop
            // has already ended at it.
            if (lineFeedDelimits && AtCrLf()) {
                ++position_;  // the CR of a CR LF line end
                continue;
            }
            part += text_[position_++];
        }
        // The end of the part is known only now; leading whitespace was skipped before the part
        // began.
        if (options_.Trim) {
            std::size_t end = part.size();
            while (end > 0 && whitespace_.Contains(part[end - 1])) --end;
            part.resize(end);
        }
    }

    // «a=» alone gives the token «a»; without AllowDuplicates it still writes
    // the line «a=», as setting a value never deletes a line.
    void AddToken() {
        const std::string token =
            inValue_ && !value_.empty() ? name_ + options_.NameValueDelim + value_ : name_;
        if (token.empty()) return;
        // Without duplicates, "a=1;a=2" leaves the one line a=2, and a bare token already in the
        // list is skipped.
        if (options_.AllowDuplicates) {
            ZTRACE(tlAll, "Add(" + token + ")");
            list_.Add(token);
        } else if (inValue_) {
            ZTRACE(tlAll, "Values[" + name_ + "] := " + value_);
            list_.SetValue(name_, value_);
        } else if (list_.IndexOf(token) < 0) {
            ZTRACE(tlAll, "Add(" + token + ")");
            list_.Add(token);
        }
    }

    std::string_view text_;
    StringList& list_;
    const StringToListOptions& options_;
    const CharSet whitespace_;
    std::size_t position_ = 0;
    std::string name_;
    std::string value_;
    bool inValue_ = false;
};

// True when the quotes between the outer two come in pairs, so that the text reads back as one
// token: "a""b" passes, "a"b" does not.
bool IsProperlyQuoted(std::string_view s, char quote) {
    if (s.size() < 2 || s.front() != quote || s.back() != quote) return false;
    const std::string_view inner = s.substr(1, s.size() - 2);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] != quote) continue;
        if (i + 1 >= inner.size() || inner[i + 1] != quote) return false;
        ++i;
    }
    return true;
}

}  // namespace

void StringToList(std::string_view text, StringList& list, const StringToListOptions& options) {
    if (text.empty()) return;
    ZTRACE(tlAll, "StringToList(delims: " + HexMembers(options.Delimiters) + ", nombreValorDelim: " +
                      std::string(1, options.NameValueDelim) + ", >" + std::string(text) + "<");
    // Checked before the Splitter runs, so a refused call has not cleared the list.
    if (options.QuoteChars.Contains('\0') || options.Delimiters.Contains('\0')) throw Exception(kNulDelimiter);
    Splitter(text, list, options).Run();
}

// Can be called in a loop until it returns false. "a,b" gives a and leaves b; "a," gives a and
// leaves nothing, so an empty token after the last delim is not reported. The text is cut only
// after the last possible throw.
bool GetTokenS(std::string& text, std::string& token, std::string_view delim, char quoteChar) {
    token.clear();
    if (text.empty()) return false;
    const std::size_t size = text.size();
    std::size_t rest;  // where the text goes on after the token and its delim
    if (quoteChar != '\0' && text[0] == quoteChar) {
        std::string collected;
        std::size_t position = 1;
        bool closed = false;
        while (position < size) {
            if (text[position] == quoteChar) {
                if (position + 1 < size && text[position + 1] == quoteChar) {
                    collected += quoteChar;
                    position += 2;
                    continue;
                }
                closed = true;
                ++position;
                break;
            }
            collected += text[position++];
        }
        // Behind the closing quote only delim or the end of the text is accepted; with an empty
        // delim, only the end.
        const bool delimFollows = position < size && !delim.empty() &&
                                  std::string_view(text).substr(position, delim.size()) == delim;
        if (!closed || (position < size && !delimFollows))
            throw Exception("GetTokenS(" + TruncStr(text, 20, "...") + "," + std::string(delim) +
                            kUnterminatedToken + collected + ")");
        token = std::move(collected);
        rest = delimFollows ? position + delim.size() : size;
    } else {
        // An empty delim takes the whole text: the original returned an empty
        // token and left the text as it was, so a caller looping on the
        // result never ended.
        const std::size_t at = delim.empty() ? std::string::npos : text.find(delim);
        if (at == std::string::npos) {
            token = text;
            rest = size;
        } else {
            token = text.substr(0, at);
            rest = at + delim.size();
        }
    }
    text.erase(0, rest);
    return true;
}

// Properly quoted text passes unchanged, so quoting a second time adds nothing. Otherwise a,b
// becomes "a,b" and a"b becomes "a""b"; an empty text stays empty.
std::string QuoteToken(std::string_view s, char quoteChar, std::string_view delim) {
    if (quoteChar == '\0' || IsProperlyQuoted(s, quoteChar)) return std::string(s);
    const bool needsQuotes =
        s.find(quoteChar) != std::string_view::npos || (!delim.empty() && s.find(delim) != std::string_view::npos);
    if (!needsQuotes) return std::string(s);
    std::string quoted(1, quoteChar);
    for (const char c : s) {
        if (c == quoteChar) quoted += quoteChar;
        quoted += c;
    }
    quoted += quoteChar;
    return quoted;
}

// Each side is quoted as a single token, so a list given as the first one is wrapped whole: a,b
// and c give "a,b",c.
std::string JoinTokens(std::string_view a, std::string_view b, std::string_view delim, char quoteChar) {
    std::string first(a);
    std::string second(b);
    if (quoteChar != '\0') {
        first = QuoteToken(first, quoteChar, delim);
        second = QuoteToken(second, quoteChar, delim);
    }
    if (second.empty()) return first;
    if (first.empty()) return second;
    return first + std::string(delim) + second;
}

std::string AddTokenS(std::string_view listText, std::string_view item, std::string_view delim,
                      char quoteChar) {
    if (item.empty()) return std::string(listText);
    const std::string quoted = quoteChar != '\0' ? QuoteToken(item, quoteChar, delim) : std::string(item);
    // Joined with quoting off, because listText is already a list whose delimiters must go on
    // separating. Adding c,d to a,b gives a,b,"c,d".
    return JoinTokens(listText, quoted, delim, '\0');
}

std::string UnquoteStr(std::string_view text, const CharSet& quoteChars) {
    if (text.size() < 2 || !quoteChars.Contains(text.front()) || text.back() != text.front())
        return std::string(text);
    const char quote = text.front();
    std::string unquoted;
    for (std::size_t position = 1; position < text.size(); ++position) {
        if (text[position] == quote) {
            // An unpaired quote ends the copy even before the last character: "a"b" gives a.
            if (position + 1 >= text.size() || text[position + 1] != quote) break;
            ++position;
        }
        unquoted += text[position];
    }
    return unquoted;
}

int FindClosingQuote(std::string_view text, const CharSet& quoteChars) {
    if (quoteChars.Empty() || text.empty() || !quoteChars.Contains(text.front())) return 0;
    const char quote = text.front();
    for (std::size_t position = 1; position < text.size(); ++position) {
        if (text[position] != quote) continue;
        // In "a"=1 the closing quote has index 2 and the result is 4, the position of "=". When
        // the quote ends the text, the result is one past its length, so callers must test it
        // before indexing.
        if (position + 1 == text.size() || text[position + 1] != quote)
            return static_cast<int>(position) + 2;  // 1-based, just after the quote
        ++position;
    }
    return 0;
}

namespace {

// 1-based position of the name's "=" in a name=value line, 0 when none.
std::size_t NameValueSeparatorPosition(std::string_view line, const CharSet& quoteChars) {
    if (!line.empty() && quoteChars.Contains(line.front())) {
        const auto position = static_cast<std::size_t>(FindClosingQuote(line, quoteChars));
        // Only an "=" directly behind the closing quote counts: "a=b"=c gives 6, not 3.
        return position > 0 && position <= line.size() && line[position - 1] == '=' ? position : 0;
    }
    const std::size_t at = line.find('=');
    return at == std::string_view::npos ? 0 : at + 1;
}

}  // namespace

std::string GetNVName(std::string_view line, const CharSet& quoteChars) {
    const std::size_t position = NameValueSeparatorPosition(line, quoteChars);
    return UnquoteStr(position < 1 ? line : line.substr(0, position - 1), quoteChars);
}

std::string GetNVValue(std::string_view line, const CharSet& quoteChars) {
    const std::size_t position = NameValueSeparatorPosition(line, quoteChars);
    // The 1-based position of "=" is also the 0-based index of the character after it.
    return position == 0 ? std::string() : UnquoteStr(line.substr(position), quoteChars);
}

std::string StripQuotes(std::string_view s) {
    // Cuts the ends only: 'it''s' becomes it''s, where UnquoteStr would halve the pair.
    if (s.size() >= 2 && s.front() == s.back() && (s.front() == '\'' || s.front() == '"'))
        return std::string(s.substr(1, s.size() - 2));
    return std::string(s);
}

}  // namespace zor
