#pragma once
// TFormPrincipalPdf, the main window of the report distribution program:
// the framework's main window with the program's menu items (task types,
// recipient lists, schedules, batches) and the forms of its tables.

#include "framework/mainwindow/unitformprincipal.h"

namespace zor {

class TFormPrincipalPdf : public TFormPrincipal {
public:
    static constexpr const char* kTitulo = "ZorvoPdf";

    explicit TFormPrincipalPdf(QWidget* owner);

    bool EjecutarMenu(QObject* sender) override;
    // SS_LOTE, SS_LISTA_DEST and SS_PLAN_CAB (exactly so written) open
    // their forms with the condition as parameter text.
    QWidget* AbrirFormTabla(QWidget* form, const std::string& table, const std::string& condicion,
                            int32_t id, bool flag, const std::string& values,
                            const std::string& keys) override;
};

// Registers the program's main window with the form factory.
void RegistrarFormPrincipalPdf();

}  // namespace zor
