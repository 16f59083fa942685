#include "platform/report/designer/pageproperties.h"

#include <memory>

#include "platform/report/designer/designertexts.h"
#include "platform/report/designer/propertygrid.h"
#include "platform/report/designnodes.h"

namespace zor::report {
namespace {

// The paper codes the engine stores, with their size in tenths of a
// millimetre, portrait (docs/report-format.md).
struct Paper {
    int code;
    const char* name;
    int width;
    int height;
};
constexpr Paper kPapers[] = {
    {9, "A4", 2100, 2970},    {8, "A3", 2970, 4200},    {11, "A5", 1480, 2100},
    {1, "Carta", 2159, 2794}, {5, "Legal", 2159, 3556},
};

class PageEditing {
public:
    PageEditing(ReportDesign& design, DesignPage page, std::function<void()> pageChanged,
                std::function<void()> reportChanged)
        : design_(design),
          page_(page),
          pageChanged_(std::move(pageChanged)),
          reportChanged_(std::move(reportChanged)) {}

    void Show(PropertyGrid& grid) {
        grid.BeginGroup("Informe");
        grid.AddText("Titulo", "Título", DesignText(design_.Title()), [this](const QString& title) {
            if (DesignText(design_.Title()) == title) return;
            design_.SetTitle(title.toStdString());
            reportChanged_();
        });
        grid.AddCheck("DosPasadas", "Dos pasadas", design_.DoublePass(), [this](bool on) {
            SetValueAt(design_.Root(), "Pages/DoublePass", on ? "True" : "False");
            reportChanged_();
        });
        grid.BeginGroup("Página");
        std::vector<std::pair<QString, QString>> papers;
        for (const Paper& paper : kPapers)
            papers.emplace_back(paper.name, QString::number(paper.code));
        grid.AddChoice("Papel", "Papel", papers, QString::number(page_.PaperSize()),
                       [this](const QString& code) {
                           for (const Paper& paper : kPapers)
                               if (QString::number(paper.code) == code) {
                                   SetPage("PgSize", code);
                                   SetPage("Width", QString::number(paper.width));
                                   SetPage("Height", QString::number(paper.height));
                               }
                           pageChanged_();
                       });
        grid.AddChoice("Orientacion", "Orientación",
                       {{"Vertical", "poPortrait"}, {"Horizontal", "poLandscape"}},
                       DesignText(ValueAt(page_.Node(), "Orientation", "poPortrait")),
                       [this](const QString& value) {
                           SetPage("Orientation", value);
                           pageChanged_();
                       });
        const auto margin = [&](const char* key, const char* label, const char* path, int value) {
            grid.AddNumber(key, label, value, 0, 500, [this, path](int points) {
                SetPage(path, QString::number(points));
                pageChanged_();
            });
        };
        margin("MargenIzquierdo", "Margen izquierdo", "Margins/left", page_.MarginLeft());
        margin("MargenSuperior", "Margen superior", "Margins/Top", page_.MarginTop());
        margin("MargenDerecho", "Margen derecho", "Margins/Right", page_.MarginRight());
        margin("MargenInferior", "Margen inferior", "Margins/Bottom", page_.MarginBottom());
    }

private:
    void SetPage(const char* path, const QString& value) {
        if (ValueAt(page_.Node(), path) != value.toStdString())
            SetValueAt(page_.Node(), path, value.toStdString());
    }

    ReportDesign& design_;
    DesignPage page_;
    std::function<void()> pageChanged_;
    std::function<void()> reportChanged_;
};

}  // namespace

void ShowPageProperties(PropertyGrid& grid, ReportDesign& design, DesignPage page,
                        std::function<void()> pageChanged, std::function<void()> reportChanged) {
    grid.Reset();
    auto editing = std::make_shared<PageEditing>(design, page, std::move(pageChanged),
                                                 std::move(reportChanged));
    grid.Keep(editing);
    editing->Show(grid);
    grid.expandAll();
}

}  // namespace zor::report
