#pragma once
// The census of a set of designs: what object classes, band types,
// functions, variables, data sources, display formats, barcode types and
// scripts they use, and which stored designs are no XML at all. It tells
// how much of the engine real designs need.

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zor::report {

class DesignCensus {
public:
    // What each section counts; the keys are the names found.
    enum class Section {
        Classes,
        BandTypes,
        Functions,
        Variables,
        DataSources,
        Formats,
        Barcodes,
        Pictures,
        PictureCommands,  // CODIGOBARRA and LOAD in pictures' memos
        Unhonoured,       // settings the engine warns about (designwarnings.h), without the object
    };

    // Counts one design; source names it in the listing ("SS_DOC 3/10000/10000").
    void AddDesign(const std::string& source, std::string_view text);

    int Designs() const { return designs_; }
    int Count(Section section, const std::string& key) const;
    const std::map<std::string, int>& Counts(Section section) const;
    // "source: where" of every non-empty script.
    const std::vector<std::string>& Scripts() const { return scripts_; }
    // How many designs hold at least one script.
    int DesignsWithScripts() const { return static_cast<int>(scriptedDesigns_.size()); }
    // "source: why" of designs that could not be read (not XML, broken XML).
    const std::vector<std::string>& Unreadable() const { return unreadable_; }
    // "source: expression: why" of expressions the evaluator cannot parse.
    const std::vector<std::string>& BadExpressions() const { return badExpressions_; }

    // The listing, in Spanish, one section after another.
    void Write(std::ostream& out) const;

private:
    void CountExpression(const std::string& source, const std::string& where, const std::string& text);
    void CountMemo(const std::string& source, const std::string& where, const std::string& text);
    void CountScript(const std::string& source, const std::string& where, const std::string& script);

    int designs_ = 0;
    std::map<Section, std::map<std::string, int>> counts_;
    std::vector<std::string> scripts_;
    std::set<std::string> scriptedDesigns_;
    std::vector<std::string> unreadable_;
    std::vector<std::string> badExpressions_;
};

}  // namespace zor::report
