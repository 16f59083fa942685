/*
 * Carries out the record and page moves behind the navigation keys. A handler assigned on the
 * dataset takes the place of the plain move, and a page change skips hidden tabs.
 */
#include "framework/controls/controlkeys.h"

#include <QWidget>

#include "database/zoribdataset.h"
#include "database/zoribtable.h"
#include "framework/base/zorvoutilswin.h"
#include "platform/widgets/pagecontrol.h"

namespace zor {

namespace {

// Gives the address of the dataset's own event, not a copy, or null for a null dataset or one of
// another class.
const DataSet::Event* EventoMover(DataSet* dataSet, bool siguiente) {
    if (auto* zor = dynamic_cast<TZorIBDataSet*>(dataSet)) return siguiente ? &zor->OnSiguiente : &zor->OnAnterior;
    if (auto* table = dynamic_cast<TZorIBTable*>(dataSet))
        return siguiente ? &table->OnSiguiente : &table->OnAnterior;
    return nullptr;
}

}  // namespace

bool MoverRegistro(DataSet* dataSet, bool siguiente) {
    const DataSet::Event* event = EventoMover(dataSet, siguiente);
    // The event may exist with no handler assigned; then the plain move below applies.
    if (event != nullptr && *event) {
        (*event)(*dataSet);
        return false;
    }
    if (dataSet != nullptr) siguiente ? dataSet->Next() : dataSet->Prior();
    return true;
}

void CambiarPagina(QWidget* control, bool siguiente) {
    QWidget* sheet = control->parentWidget();
    if (sheet == nullptr || !IsTabSheet(sheet)) return;
    widgets::PageControl* pages = PageControlOfSheet(sheet);
    const int count = pages->PageCount();
    const int current = pages->indexOf(pages->ActivePage());
    for (int step = 1; step < count; ++step) {
        // Adding count before the second remainder keeps the index from going negative: from page
        // 0 of 4, one step back is (-1 % 4 + 4) % 4 = 3.
        QWidget* page = pages->Page(((current + (siguiente ? step : -step)) % count + count) % count);
        if (pages->TabVisible(page)) {
            pages->SetActivePage(page);
            return;
        }
    }
}

}  // namespace zor
