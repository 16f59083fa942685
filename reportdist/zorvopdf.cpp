#include "reportdist/zorvopdf.h"

#include <QApplication>
#include <QPointer>

#include <exception>
#include <memory>
#include <vector>

#include "framework/admin/formsadministracion.h"
#include "framework/dialogs/initappdialogos.h"
#include "framework/forms/unitformcablindet.h"
#include "framework/forms/unitformconsulta.h"
#include "framework/forms/unitformconsultasql.h"
#include "framework/shell/mainprogram.h"
#include "framework/shell/unitinitapp.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/terminationsignals.h"
#include "reportdist/unitdmprincipalpdf.h"
#include "reportdist/unitformdocumento.h"
#include "reportdist/unitformlistadest.h"
#include "reportdist/unitformlote.h"
#include "reportdist/unitformopciones.h"
#include "reportdist/unitformprincipalpdf.h"
#include "reportdist/unitformresultado.h"
#include "reportdist/unitformssplan.h"
#include "reportdist/unitformtarea.h"
#include "reportdist/unitoptionpdf.h"

namespace zor {

InitAppParams ParametrosZorvoPdf() {
    InitAppParams params;
    params.CodApp = "PDF";
    params.NombreApp = TFormPrincipalPdf::kTitulo;
    params.SXFExt = ".spx";
    params.ClaseOpciones = &TZorAppOptPdf::StaticClass();
    params.ClaseRequerida = &TZorAppOptPdf::StaticClass();
    params.ForzarLogin = false;
    return params;
}

int EjecutarZorvoPdf(StartupPlatform platform, const InitAppParams& params) {
    // The forms' own key handling (Enter accepts, Esc cancels, the actions'
    // keys) from the first dialog on: the login and the company choice too.
    widgets::FrameworkKeyFilterScope teclas;
    // No display name: the window system would append it to every caption
    // ("ZorvoPdf - Ñandú — ZorvoPdf"); the application name (the title, set
    // by the start) stands in where Qt needs one.
    // The login and company dialogs answer the start-up's questions.
    if (!ArrancarPrograma(params, std::move(platform), CrearTInitAppDialogos)) {
        InitApp.reset();
        return 0;
    }
    if (!widgets::FormFactory::Instance().IsRegistered("TFormPrincipalPdf")) RegistrarFormPrincipalPdf();
    RegistrarFormCabLinDet();
    RegistrarFormConsulta();
    RegistrarFormConsultaSQL();
    RegistrarFormLote();
    RegistrarFormResultado();
    RegistrarFormTarea();
    RegistrarFormDocumento();
    RegistrarFormListaDest();
    RegistrarFormSSPlan();
    RegistrarFormOpciones();
    RegistrarFormsAdministracion();
    // The main window first: the main data module hands it the current
    // company as soon as it has logged in. Closed, the window frees itself
    // (a framework form); every window goes before the modules.
    QPointer<TFormPrincipalPdf> principal =
        static_cast<TFormPrincipalPdf*>(widgets::FormFactory::Instance().Create("TFormPrincipalPdf", nullptr));
    std::unique_ptr<TDMPrincipalPdf> dm;
    const auto cerrarVentanas = [&] {
        if (dm) dm->SetVentanaPrincipal(nullptr);
        std::vector<QPointer<QWidget>> forms;
        for (QWidget* form : widgets::FormRegistry::Instance().Forms()) forms.emplace_back(form);
        for (const QPointer<QWidget>& form : forms) delete form.data();
    };
    int exitCode = 0;
    try {
        dm = std::make_unique<TDMPrincipalPdf>(EntornoDeInitApp(*InitApp));
        dm->SetVentanaPrincipal(principal.data());
        dm->SetMostrarMensaje([principal](const std::string& text) {
            if (principal) principal->MostrarMensaje(text);
        });
        dm->DataModuleCreate();
        principal->show();
        // The database engine took SIGTERM and SIGINT when it loaded.
        widgets::RestoreTerminationSignals();
        exitCode = QApplication::exec();
    } catch (...) {
        cerrarVentanas();
        dm.reset();
        InitApp.reset();
        throw;
    }
    cerrarVentanas();
    dm.reset();
    InitApp.reset();
    return exitCode;
}

int EjecutarZorvoPdfInformandoErrores(StartupPlatform platform) {
    // The error dialog of a failed start answers Enter and Esc as well.
    widgets::FrameworkKeyFilterScope teclas;
    try {
        return EjecutarZorvoPdf(std::move(platform));
    } catch (const std::exception& error) {
        MostrarErrorArranque(error);
        return 1;
    }
}

}  // namespace zor
