#pragma once
// An HTML message body as plain text for the mail composer, with its links
// and local images, and the file path of a "file://" link.

#include <string>
#include <string_view>

#include "platform/core/stringlist.h"

namespace zor {

// One pass over an HTML fragment: text with CRLF line breaks, blocks as
// blank lines, "*" around bold, " * " before list items, " <href>" after
// links; links and images (either may be null) collect the anchors' href
// and the local images' src. Input it cannot read (an empty tag name, a
// single-quoted attribute, a stray "/") gives an empty text and lists, and
// so does text with no tag and no entity (not HTML). With keepSpaces a run
// of blanks keeps its width, and all blanks of the run but the last become
// non-breaking spaces (U+00A0) in html itself.
std::string HtmlToText(std::string& html, StringList* links, StringList* images, bool keepSpaces);

// "%xx" decoded, then the first "file://" (any case) removed. The path's
// leading "/" stays, unless a drive letter follows it ("/C:/...").
std::string FileUrlToPath(std::string_view url);

}  // namespace zor
