#include "foundation/zorhtml.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/zortext.h"

namespace zor {

namespace {

constexpr std::string_view kNonBreakingSpace = "\xC2\xA0";
constexpr std::string_view kCommentTag = "!--";
constexpr std::size_t kRuleWidth = 54;

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return AsciiLower(c); });
    return lower;
}

bool EndsWith(const std::string& text, std::string_view ending) {
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::string result;
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(from, start)) != std::string::npos;
         start = found + from.size()) {
        result.append(text, start, found - start);
        result += to;
    }
    if (start == 0) return;
    result.append(text, start);
    text = std::move(result);
}

bool IsHeading(const std::string& name) {
    const std::size_t at = !name.empty() && name[0] == '/' ? 1 : 0;
    return name.size() == at + 2 && name[at] == 'h' && name[at + 1] >= '0' && name[at + 1] <= '9';
}

bool IsLocalImage(std::string_view source) {
    const std::string head = AsciiLower(source.substr(0, 5));
    return !source.empty() && head != "data:" && head != "http:" && head != "https";
}

class HtmlConverter {
public:
    HtmlConverter(std::string& html, StringList* links, StringList* images, bool keepSpaces)
        : html_(html), links_(links), images_(images), keepSpaces_(keepSpaces) {}

    std::string Run();

private:
    enum class Step { Go, Abandon };

    void TextCharacter(std::size_t& i);
    Step TagCharacter(std::size_t i);
    // A "/" before ">", or a "-" in "-->".
    bool IsEndMark(std::size_t i) const;
    Step EndOfTag(char c);
    void TagEffect();
    void BlankLine();
    void LineBreak();
    void AddLink();
    std::string Attribute(std::string_view name) const;
    char At(std::size_t i) const { return i < html_.size() ? html_[i] : '\0'; }

    std::string& html_;
    StringList* links_;
    StringList* images_;
    bool keepSpaces_;
    std::string text_;

    bool inText_ = true;
    bool pendingBlank_ = false;
    bool inPre_ = false;
    bool inComment_ = false;
    int tagCount_ = 0;
    std::string href_;

    // The tag being read.
    std::string tagName_;
    bool inAttributes_ = false;
    bool inValue_ = false;
    bool selfClosed_ = false;
    bool commentEnded_ = false;
    std::string attributeName_;
    std::string attributeValue_;
    std::vector<std::pair<std::string, std::string>> attributes_;
};

std::string HtmlConverter::Run() {
    if (links_ != nullptr) links_->Clear();
    if (images_ != nullptr) images_->Clear();
    for (std::size_t i = 0; i < html_.size(); ++i) {
        if (inText_) {
            TextCharacter(i);
        } else if (TagCharacter(i) == Step::Abandon) {
            if (links_ != nullptr) links_->Clear();
            if (images_ != nullptr) images_->Clear();
            return {};
        }
    }
    const std::string before = text_;
    ReplaceAll(text_, "&quot;", "\"");
    ReplaceAll(text_, "&apos;", "'");
    ReplaceAll(text_, "&gt;", ">");
    ReplaceAll(text_, "&lt;", "<");
    ReplaceAll(text_, "&amp;", "&");
    ReplaceAll(text_, "&nbsp;", " ");
    // The character, never a lone A0 byte, which is the tail of "à" and others.
    ReplaceAll(text_, kNonBreakingSpace, " ");
    if (tagCount_ == 0 && text_ == before) return {};
    return std::move(text_);
}

void HtmlConverter::TextCharacter(std::size_t& i) {
    const char c = html_[i];
    if (c == '<') {
        inText_ = false;
        ++tagCount_;
        tagName_.clear();
        attributes_.clear();
        attributeName_.clear();
        attributeValue_.clear();
        inAttributes_ = inValue_ = selfClosed_ = commentEnded_ = false;
        return;
    }
    if (inComment_) return;
    if (c == '\n' || c == '\r') {
        if (c == '\n' && inPre_) text_ += kWindowsLineBreak;
        pendingBlank_ = false;
        return;
    }
    if (c == ' ') {
        if (!pendingBlank_) {
            pendingBlank_ = true;
        } else if (keepSpaces_ || inPre_) {
            text_ += ' ';
            // The pending blank may stand before a tag ("a <i> b"): only a
            // blank is marked, never the tag's ">".
            if (keepSpaces_ && !inPre_ && html_[i - 1] == ' ') {
                html_.replace(i - 1, 1, kNonBreakingSpace);
                ++i;
            }
        }
        return;
    }
    if (pendingBlank_) text_ += ' ';
    pendingBlank_ = false;
    text_ += c;
}

bool HtmlConverter::IsEndMark(std::size_t i) const {
    const char c = html_[i];
    if (c == '/') return At(i + 1) == '>';
    if (c != '-') return false;
    return (At(i + 1) == '-' && At(i + 2) == '>') ||
           (i > 0 && html_[i - 1] == '-' && At(i + 1) == '>');
}

HtmlConverter::Step HtmlConverter::TagCharacter(std::size_t i) {
    const char c = html_[i];
    if (inValue_) {
        if (c == '"') {
            attributes_.emplace_back(attributeName_, attributeValue_);
            attributeName_.clear();
            attributeValue_.clear();
            inValue_ = false;
        } else {
            attributeValue_ += c;
        }
        return Step::Go;
    }
    if (c == '>' || IsEndMark(i)) return EndOfTag(c);
    // Inside a comment tag everything up to its end is ignored.
    if (tagName_ == kCommentTag) return Step::Go;
    if (!inAttributes_) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            inAttributes_ = true;
        } else if (c == '/' && !tagName_.empty()) {
            return Step::Abandon;
        } else {
            tagName_ += AsciiLower(c);
            if (tagName_ == kCommentTag) inComment_ = true;
        }
        return Step::Go;
    }
    if (c == '\'' || c == '/') return Step::Abandon;
    if (c == '"') {
        inValue_ = true;
    } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '=') {
        attributeName_ += AsciiLower(c);
    }
    return Step::Go;
}

HtmlConverter::Step HtmlConverter::EndOfTag(char c) {
    if (tagName_.empty()) return Step::Abandon;
    if (c == '/' || c == '-') {
        selfClosed_ = true;
        if (c == '-') commentEnded_ = true;
        return Step::Go;
    }
    inText_ = true;
    if (commentEnded_) inComment_ = false;
    if (!inComment_) TagEffect();
    return Step::Go;
}

void HtmlConverter::BlankLine() {
    if (!text_.empty() && !EndsWith(text_, "\r\n\r\n"))
        text_ += EndsWith(text_, kWindowsLineBreak) ? "\r\n" : "\r\n\r\n";
    pendingBlank_ = false;
}

void HtmlConverter::LineBreak() {
    text_ += kWindowsLineBreak;
    pendingBlank_ = false;
}

void HtmlConverter::AddLink() {
    if (href_.empty()) return;
    if (links_ != nullptr) links_->Add(href_);
    text_ += " <" + href_ + ">";
    href_.clear();
}

std::string HtmlConverter::Attribute(std::string_view name) const {
    for (const auto& [attribute, value] : attributes_)
        if (attribute == name) return value;
    return {};
}

void HtmlConverter::TagEffect() {
    const std::string& name = tagName_;
    if (name == "p" || name == "div") {
        BlankLine();
    } else if (name == "/p" || name == "/div") {
        LineBreak();
        LineBreak();
    } else if (name == "br" || name == "/li" || name == "/tr" || name == "table" ||
               name == "/table" || IsHeading(name)) {
        LineBreak();
    } else if (name == "td") {
        text_ += '\t';
        pendingBlank_ = false;
    } else if (name == "li") {
        text_ += " * ";
    } else if (name == "b" || name == "/b") {
        if (pendingBlank_) text_ += ' ';
        pendingBlank_ = false;
        text_ += '*';
    } else if (name == "hr") {
        if (!EndsWith(text_, kWindowsLineBreak)) text_ += kWindowsLineBreak;
        text_.append(kRuleWidth, '-');
        LineBreak();
    } else if (name == "a") {
        href_ = Attribute("href");
        if (selfClosed_) AddLink();
    } else if (name == "/a") {
        AddLink();
    } else if (name == "pre") {
        if (!selfClosed_) inPre_ = true;
    } else if (name == "/pre") {
        inPre_ = false;
    } else if (name == "img") {
        const std::string source = Attribute("src");
        if (IsLocalImage(source) && images_ != nullptr) images_->Add(source);
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = AsciiLower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string HtmlToText(std::string& html, StringList* links, StringList* images, bool keepSpaces) {
    return HtmlConverter(html, links, images, keepSpaces).Run();
}

std::string FileUrlToPath(std::string_view url) {
    std::string path;
    path.reserve(url.size());
    for (std::size_t i = 0; i < url.size(); ++i) {
        if (url[i] == '%' && i + 2 < url.size() && HexDigit(url[i + 1]) >= 0 &&
            HexDigit(url[i + 2]) >= 0) {
            path += static_cast<char>(HexDigit(url[i + 1]) * 16 + HexDigit(url[i + 2]));
            i += 2;
        } else {
            path += url[i];
        }
    }
    // Only "file://": the third "/" begins an absolute path here.
    const std::size_t scheme = AsciiLower(path).find("file://");
    if (scheme == std::string::npos) return path;
    path.erase(scheme, 7);
    const bool driveLetter = path.size() >= scheme + 3 && path[scheme] == '/' &&
                             path[scheme + 2] == ':' && AsciiLower(path[scheme + 1]) >= 'a' &&
                             AsciiLower(path[scheme + 1]) <= 'z';
    if (driveLetter) path.erase(scheme, 1);
    return path;
}

}  // namespace zor
