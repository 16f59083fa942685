// The HTML export as the engine's own filter wrote it: one table per page,
// one row per band print, one cell per memo or barcode. Columns come from
// a grid of 10-pixel steps: every left and right edge of the page's cells
// (and the page's width), rounded to the nearest step, is a column
// boundary; a cell spans from its left edge's boundary to its right
// edge's, cut short where the next cell of the row begins, and a gap
// before a cell becomes an empty cell. Styles become CSS classes in order
// of first use.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "reportcolor.h"
#include "reportexports.h"

namespace zor::report {
namespace {

constexpr double kStep = 10;

int Step(int pixels) { return static_cast<int>(std::nearbyint(pixels / kStep)); }

bool IsCell(const PreparedObject& object) {
    return object.kind == ObjectKind::Memo || object.kind == ObjectKind::Barcode;
}

std::string Hex(const QColor& color) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", color.red(), color.green(), color.blue());
    return buffer;
}

std::string BorderStyle(const std::string& style) {
    if (style == "frsDash" || style == "frsDashDot" || style == "frsDashDotDot") return "dashed";
    if (style == "frsDot") return "dotted";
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
        css += "  border-style: " + BorderStyle(frame.style) + ";\n";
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

// The lines the memo shows, a <br> where one was wrapped or broken.
std::string CellText(const PreparedObject& object) {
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
    // The classes over the whole report.
    std::map<std::string, int> classes;
    std::string styles;
    for (const PreparedPage& page : report.pages) {
        for (const PreparedObject& object : page.objects) {
            if (!IsCell(object)) continue;
            const std::string css = Css(object);
            if (classes.emplace(css, static_cast<int>(classes.size())).second)
                styles += " td.fs" + std::to_string(classes.size() - 1) + " {\n" + css + " } \n\n";
        }
    }

    std::string out =
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">\n"
        "<html>\n<head>\n<meta name=\"generator\" content=\"LazReport html exporter\">\n"
        "<meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\">\n"
        "<title>LazReport Exported Report</title>\n<!-- CSS section start -->\n<style type=\"text/css\">\n" +
        styles + "</style>\n<!-- CSS section end -->\n</head>\n\n<body bgColor=\"#FFFFFF\">\n";
    for (const PreparedPage& page : report.pages) {
        std::set<int> grid{Step(page.width)};
        for (const PreparedObject& object : page.objects) {
            if (!IsCell(object)) continue;
            grid.insert(Step(object.x));
            grid.insert(Step(object.x + object.width));
        }
        const std::vector<int> steps(grid.begin(), grid.end());
        auto column = [&](int pixels) {
            return static_cast<int>(std::lower_bound(steps.begin(), steps.end(), Step(pixels)) - steps.begin());
        };
        const int columns = static_cast<int>(steps.size()) - 1;
        out += "<table align=\"center\" width=\"90%\">\n<tr>";
        for (int i = 0; i < columns; ++i) out += "<td></td>";
        out += "</tr>\n";
        std::vector<const PreparedObject*> row;
        auto flush = [&] {
            if (row.empty()) return;
            std::stable_sort(row.begin(), row.end(), [](const PreparedObject* a, const PreparedObject* b) {
                return a->x != b->x ? a->x < b->x : a->y < b->y;
            });
            out += "<tr>";
            int current = 0;
            for (std::size_t i = 0; i < row.size(); ++i) {
                const PreparedObject& cell = *row[i];
                const int start = column(cell.x);
                if (start > current) {
                    out += "<td" + Span(start - current) + "></td>";
                    current = start;
                }
                const int from = current;
                int end = column(cell.x + cell.width);
                if (i + 1 < row.size()) end = std::min(end, std::max(column(row[i + 1]->x), from));
                out += "<td class=\"fs" + std::to_string(classes.at(Css(cell))) + "\"" + Span(end - from) + ">" +
                       CellText(cell) + "</td>";
                current = std::max(from, end);
            }
            out += "</tr>\n";
            row.clear();
        };
        int bandPrint = -1;
        for (const PreparedObject& object : page.objects) {
            if (!IsCell(object)) continue;
            if (object.bandPrint != bandPrint) flush();
            bandPrint = object.bandPrint;
            row.push_back(&object);
        }
        flush();
        out += "</table>\n";
    }
    out += "</body>\n</html>\n";
    return out;
}

}  // namespace zor::report
