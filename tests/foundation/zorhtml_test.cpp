/*
 * Runs HTML fragments through HtmlToText and compares the plain text, the links and images
 * collected, and the HTML string itself, which the call may rewrite. One table covers the mode
 * that leaves the HTML alone; a separate test covers the mode that marks runs of blanks in it.
 * FileUrlToPath has its own small table for file URLs and percent escapes. Non-ASCII bytes are
 * written as hex escapes because several cases turn on a single A0 byte.
 */
#include "foundation/zorhtml.h"

#include <vector>

#include <gtest/gtest.h>

namespace zor::test {
namespace {

// Turns the list into a vector, which gtest can compare with the expected one and print when they
// differ.
std::vector<std::string> LinesOf(const StringList& list) {
    return list.Lines();
}

// What <hr> becomes: 54 hyphens on a line of their own.
const std::string kRule(54, '-');

TEST(HtmlToText, GoldenTable) {
    struct Case {
        const char* name;
        std::string html;
        std::string text;
        std::vector<std::string> links;
        std::vector<std::string> images;
    };
    // Line ends in the expected text are CR LF. Markup the converter abandons gives empty text and
    // empty lists, even when something had been collected before the bad tag. Entities are decoded
    // once: "&amp;lt;" ends as "&lt;" and not as "<".
    const Case cases[] = {
        {"paragraphs and bold; unknown entities stay",
         "<p>Hola <b>mundo</b></p><p>Adi&oacute;s</p>",
         "Hola *mundo*\r\n\r\nAdi&oacute;s\r\n\r\n",
         {},
         {}},
        {"link", "<a href=\"anexo.pdf\">anexo</a>", "anexo <anexo.pdf>", {"anexo.pdf"}, {}},
        {"self-closed link", "ver <a href=\"x.pdf\"/>", "ver <x.pdf>", {"x.pdf"}, {}},
        {"anchor without href adds nothing", "<a name=\"n\">ancla</a>", "ancla", {}, {}},
        {"local image", "texto <img src=\"logo.png\">", "texto", {}, {"logo.png"}},
        {"remote and inline images are not collected",
         "<img src=\"http://x/a.png\"><img src=\"DATA:xx\"><img src=\"HTTPS://y\"><img "
         "src=\"c:/a.png\">",
         "",
         {},
         {"c:/a.png"}},
        {"single-quoted attribute abandons", "texto <img src='logo.png'>", "", {}, {}},
        {"abandoning drops what was collected",
         "<a href=\"x\">x</a><img src=\"y\"><img src='z'>",
         "",
         {},
         {}},
        {"empty tag name abandons", "a <> b", "", {}, {}},
        {"blank before the name abandons", "a < p> b", "", {}, {}},
        {"slash inside a name abandons", "a <a/b> c", "", {}, {}},
        {"stray slash among attributes abandons", "a <p class=\"x\" / > c", "", {}, {}},
        {"plain text is not HTML", "hola mundo", "", {}, {}},
        {"an entity makes it HTML", "a &amp; b", "a & b", {}, {}},
        {"entities replaced in order",
         "<b>&amp;lt; &quot;&apos;&gt;&nbsp;x</b>",
         "*&lt; \"'> x*",
         {},
         {}},
        {"line feed joins words outside pre", "<div>uno\ndos</div>", "unodos\r\n\r\n", {}, {}},
        {"line feed breaks the line inside pre", "<pre>uno\ndos</pre>", "uno\r\ndos", {}, {}},
        {"self-closed pre is no pre", "<pre/>uno\ndos", "unodos", {}, {}},
        {"blank runs collapse outside pre", "<b>a   b</b>", "*a b*", {}, {}},
        {"blank runs stay inside pre", "<pre>a   b</pre>", "a   b", {}, {}},
        {"a line break drops the pending blank", "<b>a</b> \nb", "*a*b", {}, {}},
        {"paragraph after one line break", "a<br><p>b", "a\r\n\r\nb", {}, {}},
        {"paragraph after a blank line", "</p><p>x", "\r\n\r\nx", {}, {}},
        {"list", "<ul><li>uno</li><li>dos</li></ul>", " * uno\r\n * dos\r\n", {}, {}},
        {"table", "<table><tr><td>a</td><td>b</td></tr></table>", "\r\n\ta\tb\r\n\r\n", {}, {}},
        {"rule", "x<hr>y<br><hr>", "x\r\n" + kRule + "\r\ny\r\n" + kRule + "\r\n", {}, {}},
        {"headings", "<h1>T</h1>x", "\r\nT\r\nx", {}, {}},
        {"comment", "a<!-- nada --><b>b</b>", "a*b*", {}, {}},
        {"comment with a quote and a slash", "a<!-- it's a/b -->b", "ab", {}, {}},
        {"'>' in a comment: suppressed until a tag ending in -->",
         "a<!-- x > y -->b<p>c<br -->d",
         "a\r\nd",
         {},
         {}},
        {"non-breaking space character",
         "<b>a\xC2\xA0"
         "b</b>",
         "*a b*",
         {},
         {}},
        {"a bare A0 byte (tail of \"\xC3\xA0\") is kept",
         "<p>voil\xC3\xA0 tout</p>",
         "voil\xC3\xA0 tout\r\n\r\n",
         {},
         {}},
    };
    for (const Case& c : cases) {
        StringList links;
        StringList images;
        // Left over from an earlier use; as no case expects it, the call has to empty the list
        // first, also when it abandons the text or finds no HTML.
        links.Add("old");
        // A copy, because the function takes a string it can modify and the table is const.
        std::string html = c.html;
        EXPECT_EQ(HtmlToText(html, &links, &images, false), c.text) << c.name;
        EXPECT_EQ(LinesOf(links), c.links) << c.name;
        EXPECT_EQ(LinesOf(images), c.images) << c.name;
        // With the last argument false the caller's HTML must come back unchanged.
        EXPECT_EQ(html, c.html) << c.name;
    }
}

TEST(HtmlToText, ListsMayBeAbsent) {
    std::string html = "<a href=\"x\">x</a><img src=\"y\">";
    // The link's address still appears in the text when there is no list to collect it.
    EXPECT_EQ(HtmlToText(html, nullptr, nullptr, false), "x <x>");
}

// Every blank of a run but the last becomes a non-breaking space in the
// caller's text; "à" (C3 A0) must survive both that and the final A0 rule.
TEST(HtmlToText, KeepSpacesMarksTheRunInTheHtml) {
    // Three blanks follow the first "à": the first two turn into C2 A0 in the HTML and the third
    // stays a blank. The returned text shows plain blanks again, while the A0 that ends "à" is
    // left in place.
    std::string html = "<p>voil\xC3\xA0   tout \xC3\xA0</p>";
    EXPECT_EQ(HtmlToText(html, nullptr, nullptr, true), "voil\xC3\xA0   tout \xC3\xA0\r\n\r\n");
    EXPECT_EQ(html, "<p>voil\xC3\xA0\xC2\xA0\xC2\xA0 tout \xC3\xA0</p>");
    // A blank pending from before a tag runs on after it; the tag is not touched.
    std::string tag = "<b>a <i> c</b>";
    // The blank before <i> and the one after it count as one run, so both reach the text, yet
    // neither is rewritten.
    EXPECT_EQ(HtmlToText(tag, nullptr, nullptr, true), "*a  c*");
    EXPECT_EQ(tag, "<b>a <i> c</b>");
    // Inside pre the run is kept and the html is left alone.
    std::string pre = "<pre>a  b</pre>";
    // Two blanks come out as two here because of <pre>, not because of the last argument.
    EXPECT_EQ(HtmlToText(pre, nullptr, nullptr, true), "a  b");
    EXPECT_EQ(pre, "<pre>a  b</pre>");
}

TEST(FileUrlToPath, Table) {
    struct Case {
        std::string url;
        std::string path;
    };
    // The scheme matches in any case, and the slash before a drive letter goes: "/C:/Mis" becomes
    // "C:/Mis". Escapes are decoded without a scheme too, with hex digits in either case. "%zz"
    // has no hex digits and "%4" is one short, so both stay as written.
    const Case cases[] = {
        {"file:///home/u/Mis%20Documentos/a.png", "/home/u/Mis Documentos/a.png"},
        {"FILE:///tmp/%C3%B1.png", "/tmp/\xC3\xB1.png"},
        {"file:///C:/Mis%20Documentos/a.pdf", "C:/Mis Documentos/a.pdf"},
        {"/tmp/a%zz%4", "/tmp/a%zz%4"},
        {"%2Ftmp%2fx", "/tmp/x"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FileUrlToPath(c.url), c.path) << c.url;
}

}  // namespace
}  // namespace zor::test
