// The HTML export as the engine's own filter wrote it: one table per page,
// one row per band print, one cell per export cell. Columns come from
// a grid of 10-pixel steps: every left and right edge of the page's cells
// (and the page's width) is a column boundary; a cell spans from its left
// edge's boundary to its right edge's, cut short where the next cell of
// the row begins, and a gap before a cell becomes an empty cell. Styles
// become CSS classes in order of first use, a row's cells taken left to
// right.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "platform/report/reportcolor.h"
#include "platform/report/reportexports.h"

namespace zor::report {
namespace {

constexpr double kStep = 10;

int Step(int pixels) { return static_cast<int>(std::nearbyint(pixels / kStep)); }

std::string Hex(const QColor& color) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", color.red(), color.green(), color.blue());
    return buffer;
}

std::string BorderStyle(const DesignFrame& frame) {
    const std::string& style = frame.style;
    if (style == "frsDash" || style == "frsDashDot" || style == "frsDashDotDot") return "dashed";
    if (style == "frsDot") return "dotted";
    // A double border needs three pixels for its two lines and the gap.
    if (style == "frsDouble" && frame.width >= 3) return "double";
    return "solid";
}

// The CSS properties of a cell's class.
std::string Css(const PreparedObject& object) {
    const bool memo = object.kind == ObjectKind::Memo;
    std::string css = "  font-family: \"" + (memo ? object.font.name : std::string()) + "\";\n";
    css += "  font-size: " + std::to_string(memo ? object.font.size : 0) + "pt;\n";
    if (memo && HasFontStyle(object.font, "fsItalic")) css += "  font-style: italic;\n";
    if (memo && HasFontStyle(object.font, "fsBold")) css += "  font-weight: bold;\n";
    if (memo) {
        const bool underline = HasFontStyle(object.font, "fsUnderline");
        const bool strikeOut = HasFontStyle(object.font, "fsStrikeOut");
        if (underline || strikeOut)
            css += std::string("  text-decoration:") + (underline ? " underline" : "") +
                   (strikeOut ? " line-through" : "") + ";\n";
        const QColor color = ReportColor(object.font.color);
        if (color.isValid() && color != QColor(Qt::black)) css += "  color: " + Hex(color) + ";\n";
    }
    const QColor fill = ReportColor(object.fillColor);
    if (fill.isValid()) css += "  background-color: " + Hex(fill) + ";\n";
    const DesignFrame& frame = object.frame;
    const bool left = HasFrameBorder(frame, "frbLeft"), top = HasFrameBorder(frame, "frbTop"),
               right = HasFrameBorder(frame, "frbRight"), bottom = HasFrameBorder(frame, "frbBottom");
    if (left || top || right || bottom) {
        css += "  border-style: " + BorderStyle(frame) + ";\n";
        if (!left) css += "  border-left-style: none;\n";
        if (!top) css += "  border-top-style: none;\n";
        if (!right) css += "  border-right-style: none;\n";
        if (!bottom) css += "  border-bottom-style: none;\n";
        css += "  border-width: " + std::to_string(static_cast<int>(std::lround(frame.width))) + "px;\n";
        QColor color = ReportColor(frame.color);
        if (!color.isValid()) color = Qt::black;
        css += "  border-color: " + Hex(color) + ";\n";
    }
    return css;
}

// A cell's edges in steps. The left edge and the width are each rounded
// to the nearest step, so the right edge is not the rounded x + width: a
// box of 72 pixels at 564 ends at step 63 while the next box at 640 starts
// at 64, and the column between them stays an empty cell.
int LeftStep(const PreparedObject& object) { return Step(object.x); }
int RightStep(const PreparedObject& object) { return Step(object.x) + Step(object.width); }

// The lines the memo shows, a <br> where one was wrapped or broken.
std::string CellText(const PreparedObject& object) {
    // A checked box shows its mark.
    if (object.kind == ObjectKind::CheckBox) return object.lines.empty() ? std::string() : object.lines.front().text;
    if (object.kind != ObjectKind::Memo) return {};
    if (object.text == " ") return "&nbsp;";
    std::string text;
    for (std::size_t i = 0; i < object.lines.size(); ++i) {
        if (i) text += "<br>";
        text += object.lines[i].text;
    }
    return text;
}

std::string Span(int columns) { return columns > 1 ? " colspan=" + std::to_string(columns) : std::string(); }

}  // namespace

std::string ExportHtml(const PreparedReport& report) {
    // The classes in order of first use as the rows are written, each cell
    // of a row left to right.
    std::map<std::string, int> classes;
    std::string styles;
    auto classOf = [&](const PreparedObject& cell) {
        const std::string css = Css(cell);
        const auto [found, added] = classes.emplace(css, static_cast<int>(classes.size()));
        if (added) styles += " td.fs" + std::to_string(found->second) + " {\n" + css + " } \n\n";
        return found->second;
    };

    std::string body;
    for (const PreparedPage& page : report.pages) {
        std::set<int> grid{Step(page.width)};
        for (const PreparedObject& object : page.objects) {
            if (!IsExportCell(object)) continue;
            grid.insert(LeftStep(object));
            grid.insert(RightStep(object));
        }
        const std::vector<int> steps(grid.begin(), grid.end());
        auto column = [&](int step) {
            return static_cast<int>(std::lower_bound(steps.begin(), steps.end(), step) - steps.begin());
        };
        const int columns = static_cast<int>(steps.size()) - 1;
        body += "<table align=\"center\" width=\"90%\">\n<tr>";
        for (int i = 0; i < columns; ++i) body += "<td></td>";
        body += "</tr>\n";
        std::vector<const PreparedObject*> row;
        auto flush = [&] {
            if (row.empty()) return;
            std::stable_sort(row.begin(), row.end(), [](const PreparedObject* a, const PreparedObject* b) {
                return a->x != b->x ? a->x < b->x : a->y < b->y;
            });
            body += "<tr>";
            int current = 0;
            for (std::size_t i = 0; i < row.size(); ++i) {
                const PreparedObject& cell = *row[i];
                const int start = column(LeftStep(cell));
                if (start > current) {
                    body += "<td" + Span(start - current) + "></td>";
                    current = start;
                }
                const int from = current;
                int end = column(RightStep(cell));
                if (i + 1 < row.size()) end = std::min(end, std::max(column(LeftStep(*row[i + 1])), from));
                body += "<td class=\"fs" + std::to_string(classOf(cell)) + "\"" + Span(end - from) + ">" +
                       CellText(cell) + "</td>";
                current = std::max(from, end);
            }
            body += "</tr>\n";
            row.clear();
        };
        int bandPrint = -1;
        for (const PreparedObject& object : page.objects) {
            if (!IsExportCell(object)) continue;
            if (object.bandPrint != bandPrint) flush();
            bandPrint = object.bandPrint;
            row.push_back(&object);
        }
        flush();
        body += "</table>\n";
    }
    return "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">\n"
           "<html>\n<head>\n<meta name=\"generator\" content=\"LazReport html exporter\">\n"
           "<meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\">\n"
           "<title>LazReport Exported Report</title>\n<!-- CSS section start -->\n<style type=\"text/css\">\n" +
           styles + "</style>\n<!-- CSS section end -->\n</head>\n\n<body bgColor=\"#FFFFFF\">\n" + body +
           "</body>\n</html>\n";
}

}  // namespace zor::report
