#pragma once
// Test doubles for the forms the main window opens (options, generic grid,
// batches, recipient lists, schedules): each is an empty framework form
// registered under the class name the main window opens, so that the
// dispatch can be seen. The main window's tests run without a company
// module, which the real data-entry forms need; the tests of those forms
// register the real ones under the same names.

#include <string>

#include "framework/ui/unitzorformbase.h"
#include "platform/widgets/formfactory.h"

namespace zor::test {

class TFormDobleDePrueba : public TZorFormBase {
public:
    explicit TFormDobleDePrueba(QWidget* owner) : TZorFormBase(owner) { resize(200, 80); }
};

inline void RegistrarFormsDePrueba() {
    auto& factory = widgets::FormFactory::Instance();
    // Registered afresh: another test of this process may have put the real
    // form under the name.
    for (const char* name : {"TFormOpciones", "TFormCabLinDet", "TFormLote", "TFormListaDest", "TFormSSPlan"})
        factory.Register<TFormDobleDePrueba>(name, {name, "TFormBase", "TZorFormBase", "TForm"});
}

}  // namespace zor::test
