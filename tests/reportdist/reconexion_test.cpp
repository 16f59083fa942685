// The network cut under the program's forms and the user accepting to
// connect again, on the loopback server through a TCP forwarder the tests
// stop and start: a refresh notice met during the cut leaves every form that
// refreshes working after the reconnection; what the user was doing when
// the cut came (an insert, an edit of a stored record, a delete, a
// confirmation, an action that asked first, an action whose first step is
// a commit, a form's Aceptar) is carried out after it, with the typed values
// and the form's datasets open on their records; a field's lookup open
// while the program reconnects reads its rows again; a change of company
// whose first commit meets the cut is carried out; a question during which
// the program reconnects leaves its action on the record it asked about. A new record
// the server refuses stays in the form as typed, and a changed code that
// the update does not write is refused.

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "framework/base/zorvoutilswin.h"
#include "reportdist/unitformopciones.h"
#include "tests/reportdist/reconexionloopback.h"

namespace zor::test {
namespace {

TEST_F(ReconexionLoopback, ARefreshNoticeDuringACutLeavesEveryFormWorkingAfterTheReconnect) {
    for (const CasoForm& caso : kForms) {
        SCOPED_TRACE(caso.nombre);
        QPointer<TFormCabLinDet> form = AbrirCaso(caso);
        ASSERT_FALSE(form.isNull());
        AnotarAbiertos(*form);
        std::set<std::string> tablas;
        for (const auto& [dataSet, fields] : abiertos_)
            if (const std::string tabla = GetTableName(*dataSet); !tabla.empty()) tablas.insert(tabla);
        ASSERT_FALSE(tablas.empty());
        const std::string titulo = form->windowTitle().toStdString();

        // The notice during the cut: the user is asked and says yes while
        // the network is still gone; the form keeps what it showed.
        red_.Stop();
        prompter_.Queue(true);
        sender_.SendTo(Modulo().Puerto(), "RA:" + *tablas.begin());
        EXPECT_TRUE(QTest::qWaitFor([&] { return prompter_.Asked.size() >= 2; }, 10000))
            << ::testing::PrintToString(prompter_.Asked);
        ASSERT_FALSE(form.isNull());
        for (const auto& [dataSet, fields] : abiertos_) {
            EXPECT_TRUE(dataSet->Active()) << dataSet->Name << " still shows its records";
            EXPECT_EQ(dataSet->FieldCount(), fields) << dataSet->Name;
        }
        GrabShot(form, QString::fromUtf8(caso.nombre) + "-sin-red");
        prompter_.Asked.clear();

        // The network back: the user's next change meets the dead
        // attachment; the user reconnects, the change is kept and posted,
        // and every dataset is open again.
        red_.Start();
        prompter_.Queue(true);
        PostearTecleando(*form, caso, std::string("Tras el corte ") + caso.nombre, true);
        ASSERT_FALSE(form.isNull());
        EXPECT_EQ(form->windowTitle().toStdString(), titulo);
        GrabShot(form, QString::fromUtf8(caso.nombre) + "-reconectado");
        delete form.data();
    }
}

enum class Accion {
    Insertar,
    Editar,
    Borrar,
    Confirmar,
    BorrarDiseno,
    CargarPlantilla,
    GuardarPlantilla,
    CargarPlantillaSinRed,
    GuardarPlantillaSinRed,
    CargarPlantillaLookupSinRed,
    AceptarLookup,
    AceptarLookupSinReconectar,
    ReconectarConLookupAbierto,
    AceptarFormulario,
    RepetirResultado,
    MenuAdicional,
    ConsultaSQL
};

const char* NombreDe(Accion accion) {
    switch (accion) {
    case Accion::Insertar: return "insertar";
    case Accion::Editar: return "editar";
    case Accion::Borrar: return "borrar";
    case Accion::Confirmar: return "confirmar";
    case Accion::BorrarDiseno: return "borrar-diseno";
    case Accion::CargarPlantilla: return "cargar-plantilla";
    case Accion::GuardarPlantilla: return "guardar-plantilla";
    case Accion::CargarPlantillaSinRed: return "cargar-plantilla-sin-red";
    case Accion::GuardarPlantillaSinRed: return "guardar-plantilla-sin-red";
    case Accion::CargarPlantillaLookupSinRed: return "cargar-plantilla-lookup-sin-red";
    case Accion::AceptarLookup: return "aceptar-lookup";
    case Accion::AceptarLookupSinReconectar: return "aceptar-lookup-sin-reconectar";
    case Accion::ReconectarConLookupAbierto: return "reconectar-con-lookup-abierto";
    case Accion::AceptarFormulario: return "aceptar-formulario";
    case Accion::RepetirResultado: return "repetir-resultado";
    case Accion::MenuAdicional: return "menu-adicional";
    case Accion::ConsultaSQL: return "consulta-sql";
    }
    return "";
}

struct CasoAccion {
    const CasoForm& form;
    Accion accion;
};

// Every form with insert, edit and delete; the confirmations of batches
// and lists; the documents' question before deleting a design; the task's
// templates both ways, the repeat of a result, an additional menu that
// writes, and a statement run from the SQL tool. The actions whose first
// step is a commit: the task's templates both ways with the network cut
// before the click, the Aceptar of a lookup, which commits the lookup's
// transaction (the templates' and a field's; and a field's with the
// reconnection refused), and the Aceptar of a form, which posts and
// commits before it closes. And a field's lookup open while the program
// reconnects (a timer's or a refresh's work met the cut): its rows are read
// again and its Aceptar writes the choice.
const CasoAccion kAcciones[] = {
    {kForms[0], Accion::Insertar}, {kForms[0], Accion::Editar},       {kForms[0], Accion::Borrar},
    {kForms[1], Accion::Insertar}, {kForms[1], Accion::Editar},       {kForms[1], Accion::Borrar},
    {kForms[2], Accion::Insertar}, {kForms[2], Accion::Editar},       {kForms[2], Accion::Borrar},
    {kForms[2], Accion::BorrarDiseno}, {kForms[3], Accion::Insertar}, {kForms[3], Accion::Editar},
    {kForms[3], Accion::Borrar},   {kForms[3], Accion::Confirmar},
    {kForms[1], Accion::CargarPlantilla}, {kForms[1], Accion::GuardarPlantilla},
    {kForms[1], Accion::CargarPlantillaSinRed}, {kForms[1], Accion::GuardarPlantillaSinRed},
    {kForms[1], Accion::CargarPlantillaLookupSinRed}, {kForms[0], Accion::AceptarLookup},
    {kForms[0], Accion::AceptarLookupSinReconectar}, {kForms[0], Accion::ReconectarConLookupAbierto},
    {kOpciones, Accion::AceptarFormulario},
    {kResultados, Accion::RepetirResultado}, {kForms[0], Accion::MenuAdicional},
    {kConsultasSQL, Accion::ConsultaSQL},
    // Last: a confirmed batch refuses changes to its tasks and documents.
    {kForms[0], Accion::Confirmar},
};

// The network is cut just before the step that writes; the user accepts to
// connect again, and what was asked for reaches the database.
TEST_F(ReconexionLoopback, EveryActionThatMeetsACutIsCarriedOutAfterTheReconnect) {
    Execute("update SS_DOC set DISENO_LAZ = 'diseño' where COD_LOTE = '1' and NRO_LIN_TAREA = 10000");
    PrepararAccionesQuePreguntan();
    for (const CasoAccion& caso : kAcciones) {
        SCOPED_TRACE(std::string(caso.form.nombre) + " " + NombreDe(caso.accion));
        const QString shot = QString::fromUtf8(caso.form.nombre) + "-" + NombreDe(caso.accion);
        if (caso.accion == Accion::Borrar) Execute(caso.form.filaParaBorrar);
        QPointer<TFormCabLinDet> form = AbrirCaso(caso.form);
        ASSERT_FALSE(form.isNull());
        AnotarAbiertos(*form);
        DataSet* dataSet = caso.form.dataSet != nullptr ? DataSetDe(*form, caso.form.dataSet) : nullptr;
        if (caso.form.dataSet != nullptr) ASSERT_NE(dataSet, nullptr);
        prompter_.Asked.clear();
        switch (caso.accion) {
        case Accion::Editar: {
            Cortar();
            prompter_.Queue(true);
            PostearTecleando(*form, caso.form, std::string("Cambiado sin red ") + caso.form.nombre, true);
            break;
        }
        case Accion::Insertar: {
            Enfocar(*form, *dataSet, caso.form.campo);
            // A dataset whose key a counter gives posts the new record at
            // once; the name is typed into it after.
            Tecla(Qt::Key_F3);
            Enfocar(*form, *dataSet, caso.form.campo);
            const std::string texto = std::string("Nuevo sin red ") + caso.form.nombre;
            Escribir(*form, *dataSet, caso.form.campo, QString::fromStdString(texto));
            Cortar();
            prompter_.Queue(true);
            Tecla(Qt::Key_Return);
            for (int vuelta = 0; vuelta < 3; ++vuelta) QApplication::processEvents();
            ReconexionPreguntada();
            EXPECT_EQ(dataSet->FieldByName(caso.form.campo).AsString(), texto);
            EXPECT_EQ(Mostrado(*form, *dataSet, caso.form.campo), texto) << "the control shows what was typed";
            GrabShot(form, shot);
            if (IsEditing(dataSet->State())) Tecla(Qt::Key_Return);
            EXPECT_TRUE(prompter_.Asked.empty()) << ::testing::PrintToString(prompter_.Asked);
            EXPECT_EQ(Value(std::string("select count(*) from ") + caso.form.tabla + " where " + caso.form.campo +
                            " = '" + texto + "'"),
                      "1");
            break;
        }
        case Accion::Borrar: {
            ASSERT_TRUE(dataSet->Locate(caso.form.campo, {Variant(std::string("Para borrar"))}));
            QTest::qWait(700);
            Enfocar(*form, *dataSet, caso.form.campo);
            Cortar();
            prompter_.Queue(true);
            prompter_.Queue(true);
            Tecla(Qt::Key_F4);
            ASSERT_EQ(prompter_.Asked.size(), 2u) << ::testing::PrintToString(prompter_.Asked);
            EXPECT_EQ(prompter_.Asked[0], "MsgSiNo: ¿Eliminar registro?");
            EXPECT_THAT(prompter_.Asked[1], ::testing::StartsWith(kPreguntaReconectar));
            EXPECT_EQ(Value(std::string("select count(*) from ") + caso.form.tabla + " where " +
                            caso.form.dondeFilaParaBorrar),
                      "0");
            break;
        }
        case Accion::Confirmar: {
            auto& cab = dynamic_cast<FbDataSet&>(*DataSetDe(*form, "Cab"));
            const std::string tabla = GetTableName(cab);
            const std::string codigo = cab.FieldByName("CODIGO").AsString();
            const std::string antes = cab.FieldByName("CONFIRMADO").AsString();
            Enfocar(*form, *dataSet, caso.form.campo);
            Cortar();
            prompter_.Queue(true);
            prompter_.Queue(true);
            Tecla(Qt::Key_F11);
            QApplication::processEvents();
            EXPECT_EQ(prompter_.Pending(), 0u) << ::testing::PrintToString(prompter_.Asked);
            EXPECT_EQ(std::count_if(prompter_.Asked.begin(), prompter_.Asked.end(),
                                    [](const std::string& asked) { return asked.rfind(kPreguntaReconectar, 0) == 0; }),
                      1)
                << ::testing::PrintToString(prompter_.Asked);
            EXPECT_EQ(Value("select CONFIRMADO from " + tabla + " where CODIGO = '" + codigo + "'"),
                      antes == "S" ? "N" : "S");
            break;
        }
        case Accion::BorrarDiseno: {
            auto* documento = dynamic_cast<TFormDocumento*>(form.data());
            ASSERT_NE(documento, nullptr);
            Cortar();
            prompter_.Queue(true);
            prompter_.Queue(true);
            documento->Borrardiseo1->trigger();
            QApplication::processEvents();
            ASSERT_EQ(prompter_.Asked.size(), 2u) << ::testing::PrintToString(prompter_.Asked);
            EXPECT_THAT(prompter_.Asked[1], ::testing::StartsWith(kPreguntaReconectar));
            EXPECT_EQ(Value("select count(*) from SS_DOC where COD_LOTE = '1' and NRO_LIN_TAREA = 10000 and "
                            "DISENO_LAZ is not null"),
                      "0");
            break;
        }
        case Accion::CargarPlantilla:
        case Accion::GuardarPlantilla:
        case Accion::CargarPlantillaSinRed:
        case Accion::GuardarPlantillaSinRed:
        case Accion::CargarPlantillaLookupSinRed: {
            // The network goes while the question waits, and the copy
            // meets the cut; or it is gone before the click, whose first
            // step, the commit of the form's transaction, meets it; or
            // before Enter in the templates' lookup, whose Aceptar commits.
            auto* tarea = dynamic_cast<TFormTarea*>(form.data());
            ASSERT_NE(tarea, nullptr);
            ASSERT_TRUE(tarea->Cab.Locate("NRO_LINEA", Variant(10000)));
            QTest::qWait(700);
            tarea->PCCab->SetActivePage(tarea->TSCabEmail);
            const bool sinRed =
                caso.accion == Accion::CargarPlantillaSinRed || caso.accion == Accion::GuardarPlantillaSinRed;
            const bool enLookup = caso.accion == Accion::CargarPlantillaLookupSinRed;
            const bool cargar = caso.accion == Accion::CargarPlantilla ||
                                caso.accion == Accion::CargarPlantillaSinRed || enLookup;
            const char* plantilla = cargar ? (sinRed ? "OTRA" : "MENSUAL") : (sinRed ? "SINRED" : "NUEVA");
            const std::string cuerpoTarea = "select EMAIL_CUERPO from SS_TAREA where COD_LOTE = '1' and NRO_LINEA = " +
                                            tarea->Cab.FieldByName("NRO_LINEA").AsString();
            const std::string cuerpoPlantilla =
                std::string("select EMAIL_CUERPO from EMAIL_PLANTILLA where CODIGO = '") + plantilla + "'";
            ASSERT_NE(Value(cuerpoTarea), Value(cuerpoPlantilla));
            AnotarAbiertos(*form);
            PrompterQueReconecta prompter;
            if (sinRed) {
                Cortar();
            } else if (!enLookup) {
                prompter.pregunta =
                    cargar ? "¿Sobreescribir los datos de la tarea?" : "¿Sobreescribir los datos de la plantilla?";
                prompter.durante = [&] { Cortar(); };
            }
            for (int respuesta = 0; respuesta < (cargar ? 3 : 2); ++respuesta) prompter.Queue(true);
            QTest::mouseClick(cargar ? tarea->BtnCargarPlantilla : tarea->BtnGuardarPlantilla, Qt::LeftButton);
            ElegirEnLookup(plantilla, enLookup);
            // The form goes on where it was, and the copy is stored.
            AbiertosEnSuRegistro();
            if (cargar)
                PreguntadoConReconexion(prompter, {"MsgSiNo: ¿Sobreescribir los datos de la tarea?",
                                                   "MsgSiNo: La tarea ya tenía un correo. ¿Sobreescribirlo con el de "
                                                   "la plantilla?"});
            else
                PreguntadoConReconexion(prompter, {"MsgSiNo: ¿Sobreescribir los datos de la plantilla?"});
            EXPECT_EQ(Value(cuerpoTarea), Value(cuerpoPlantilla));
            break;
        }
        case Accion::AceptarLookup: {
            // The batch's schedule chosen in its lookup; the network goes
            // just before Enter accepts the row.
            auto& lote = dynamic_cast<TFormLote&>(*form);
            const std::string codigo = lote.Cab.FieldByName("CODIGO").AsString();
            const std::string plan = lote.Cab.FieldByName("COD_PLAN").AsString() == "2" ? "1" : "2";
            SetFocusVisible(lote.EdtCOD_PLAN);
            Enfocar(*form, *dataSet, "COD_PLAN");
            AnotarAbiertos(*form);
            Tecla(Qt::Key_F6);
            prompter_.Queue(true);
            ElegirEnLookup(plan.c_str(), true);
            PreguntadoConReconexion({});
            AbiertosEnSuRegistro();
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(lote.Cab.FieldByName("COD_PLAN").AsString(), plan);
            EXPECT_EQ(lote.Cab.State(), DataSetState::Browse);
            EXPECT_EQ(Value("select COD_PLAN from SS_LOTE where CODIGO = '" + codigo + "'"), plan);
            break;
        }
        case Accion::AceptarLookupSinReconectar: {
            // The user does not connect again: the choice is made, as if
            // typed into the target, and the lookup closes; the next post
            // asks again, and connected, stores it.
            auto& lote = dynamic_cast<TFormLote&>(*form);
            const std::string codigo = lote.Cab.FieldByName("CODIGO").AsString();
            const std::string antes = Value("select COD_PLAN from SS_LOTE where CODIGO = '" + codigo + "'");
            const std::string plan = lote.Cab.FieldByName("COD_PLAN").AsString() == "2" ? "1" : "2";
            SetFocusVisible(lote.EdtCOD_PLAN);
            Enfocar(*form, *dataSet, "COD_PLAN");
            Tecla(Qt::Key_F6);
            prompter_.Queue(false);
            ElegirEnLookup(plan.c_str(), true);
            PreguntadoConReconexion({});
            EXPECT_EQ(lote.Cab.State(), DataSetState::Edit);
            EXPECT_EQ(lote.Cab.FieldByName("COD_PLAN").AsString(), plan);
            EXPECT_EQ(Mostrado(*form, *dataSet, "COD_PLAN"), plan) << "the control shows the choice";
            EXPECT_EQ(Value("select COD_PLAN from SS_LOTE where CODIGO = '" + codigo + "'"), antes);
            GrabShot(form, shot);
            AnotarAbiertos(*form);
            prompter_.Queue(true);
            Tecla(Qt::Key_Return);
            for (int vuelta = 0; vuelta < 3; ++vuelta) QApplication::processEvents();
            if (IsEditing(lote.Cab.State())) Tecla(Qt::Key_Return);
            PreguntadoConReconexion({});
            AbiertosEnSuRegistro();
            EXPECT_EQ(lote.Cab.State(), DataSetState::Browse);
            EXPECT_EQ(Value("select COD_PLAN from SS_LOTE where CODIGO = '" + codigo + "'"), plan);
            break;
        }
        case Accion::ReconectarConLookupAbierto: {
            auto& lote = dynamic_cast<TFormLote&>(*form);
            const std::string codigo = lote.Cab.FieldByName("CODIGO").AsString();
            const std::string plan = lote.Cab.FieldByName("COD_PLAN").AsString() == "2" ? "1" : "2";
            SetFocusVisible(lote.EdtCOD_PLAN);
            Enfocar(*form, *dataSet, "COD_PLAN");
            AnotarAbiertos(*form);
            Tecla(Qt::Key_F6);
            TFormSelTab* lookup = nullptr;
            for (QWidget* candidate : widgets::FormRegistry::Instance().Forms())
                if (auto* abierto = dynamic_cast<TFormSelTab*>(candidate)) lookup = abierto;
            ASSERT_NE(lookup, nullptr);
            const int filas = lookup->GridSel->GetDataSet()->RecordCount();
            ASSERT_GT(filas, 1);
            Cortar();
            Modulo().Reconectar();
            QApplication::processEvents();
            DataSet* filasLeidas = lookup->GridSel->GetDataSet();
            ASSERT_NE(filasLeidas, nullptr) << "the lookup's rows again";
            EXPECT_TRUE(filasLeidas->Active());
            EXPECT_EQ(filasLeidas->RecordCount(), filas);
            EXPECT_EQ(lookup->GridSel->Model().rowCount(), filas);
            GrabShot(lookup, shot + "-lookup");
            ElegirEnLookup(plan.c_str());
            EXPECT_TRUE(prompter_.Asked.empty()) << ::testing::PrintToString(prompter_.Asked);
            AbiertosEnSuRegistro();
            EXPECT_EQ(lote.Cab.FieldByName("COD_PLAN").AsString(), plan);
            EXPECT_EQ(lote.Cab.State(), DataSetState::Browse);
            EXPECT_EQ(Value("select COD_PLAN from SS_LOTE where CODIGO = '" + codigo + "'"), plan);
            break;
        }
        case Accion::AceptarFormulario: {
            // The value typed and left with Tab; the network goes before
            // Aceptar, whose post or commit meets the cut: once connected
            // the form is accepted, with what was typed.
            auto& opciones = dynamic_cast<TFormOpciones&>(*form);
            const std::string conexion = opciones.Cab.FieldByName("ID_CONEXION").AsString();
            ASSERT_FALSE(conexion.empty());
            const std::string valor = opciones.Cab.FieldByName("TRACE").AsString() == "S" ? "N" : "S";
            opciones.ZorDBEdit2->Edit()->setFocus();
            QTest::keyClick(opciones.ZorDBEdit2->Edit(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(opciones.ZorDBEdit2->Edit(), QString::fromStdString(valor));
            QTest::keyClick(opciones.ZorDBEdit2->Edit(), Qt::Key_Tab);
            Cortar();
            prompter_.Queue(true);
            QTest::mouseClick(opciones.BtnAceptar, Qt::LeftButton);
            for (int vuelta = 0; vuelta < 3; ++vuelta) {
                QApplication::processEvents();
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            PreguntadoConReconexion({});
            EXPECT_TRUE(form.isNull() || !form->isVisible()) << "the form is closed as on a normal Aceptar";
            EXPECT_EQ(Value("select TRACE from Z_CONEXION where ID_CONEXION = " + conexion), valor);
            break;
        }
        case Accion::RepetirResultado: {
            auto* resultado = dynamic_cast<TFormResultado*>(form.data());
            ASSERT_NE(resultado, nullptr);
            ASSERT_EQ(resultado->Cab.FieldByName("ID").AsString(), "90000");
            const std::string fecha = DateTimeToStr(resultado->Cab.FieldByName("FECHA_EJEC").AsDateTime());
            Cortar();
            prompter_.Queue(true);
            prompter_.Queue(true);
            resultado->Confirmar1->trigger();
            QApplication::processEvents();
            PreguntadoConReconexion({"MsgSiNo: ¿Repetir el lote con fecha de ejecución " + fecha + "?"});
            EXPECT_EQ(Value("select cast(FECHA_EJEC_REPETIR as varchar(30)) from SS_LOTE where CODIGO = '2'"),
                      "2026-12-01 08:00:00.0000");
            break;
        }
        case Accion::MenuAdicional: {
            QAction* item = MenuAdicionalDe(*form, "Marcar");
            ASSERT_NE(item, nullptr);
            const std::string codigo = dataSet->FieldByName("CODIGO").AsString();
            const std::string nombre = Value("select NOMBRE from SS_LOTE where CODIGO = '" + codigo + "'");
            Cortar();
            prompter_.Queue(true);
            prompter_.Queue(true);
            item->trigger();
            QApplication::processEvents();
            PreguntadoConReconexion({"MsgSiNo: ¿Ejecutar Marcar?", "MsgInfo: Listo"});
            // Once, and stored: another attachment reads it.
            EXPECT_EQ(Value("select NOMBRE from SS_LOTE where CODIGO = '" + codigo + "'"), nombre + " (menú)");
            break;
        }
        case Accion::ConsultaSQL: {
            auto* herramienta = dynamic_cast<TFormConsultaSQL*>(form.data());
            ASSERT_NE(herramienta, nullptr);
            EscribirSQL(*herramienta);
            Cortar();
            prompter_.Queue(true);
            prompter_.Queue(true);
            QTest::mouseClick(herramienta->BtnAceptar, Qt::LeftButton);
            QApplication::processEvents();
            PreguntadoConReconexion({std::string("MsgSiNo: ") + kConsultaSQLEjecutar});
            EXPECT_EQ(Value("select NOMBRE from SS_LOTE where CODIGO = '2'"), "Desde la herramienta");
            break;
        }
        }
        if (!form.isNull() && form->isVisible()) GrabShot(form, shot + "-hecho");
        delete form.data();
    }
}

struct CasoPregunta {
    const char* nombre;
    const CasoForm& form;
    Accion accion;
    // How the question begins, and what the action leaves in the database.
    const char* pregunta;
    const char* comprobacion;
    const char* esperado;
    // The "Sí" the action asks for.
    int sies = 1;
};

const CasoPregunta kPreguntas[] = {
    {"BorrarLote", kForms[0], Accion::Borrar, "¿Eliminar registro?", "select count(*) from SS_LOTE where CODIGO = '9'",
     "0"},
    {"BorrarTarea", kForms[1], Accion::Borrar, "¿Eliminar registro?",
     "select count(*) from SS_TAREA where NRO_LINEA = 90000", "0"},
    {"BorrarDocumento", kForms[2], Accion::Borrar, "¿Eliminar registro?",
     "select count(*) from SS_DOC where NRO_LINEA = 90000", "0"},
    {"BorrarLinea", kForms[3], Accion::Borrar, "¿Eliminar registro?",
     "select count(*) from SS_LISTA_DEST_LIN where RAZON_SOCIAL = 'Para borrar'", "0"},
    {"DesconfirmarLista", kForms[3], Accion::Confirmar, "¿Desconfirmar la lista?",
     "select CONFIRMADO from SS_LISTA_DEST where CODIGO = '1'", "N"},
    // The task had an e-mail: a second question.
    {"CargarPlantilla", kForms[1], Accion::CargarPlantilla, "¿Sobreescribir los datos de la tarea?",
     "select count(*) from SS_TAREA t join EMAIL_PLANTILLA p on p.CODIGO = 'MENSUAL' where t.COD_LOTE = '1' and "
     "t.NRO_LINEA = 10000 and cast(t.EMAIL_CUERPO as varchar(1000)) = cast(p.EMAIL_CUERPO as varchar(1000))",
     "1", 2},
    {"RepetirResultado", kResultados, Accion::RepetirResultado, "¿Repetir el lote",
     "select cast(FECHA_EJEC_REPETIR as varchar(30)) from SS_LOTE where CODIGO = '2'", "2026-12-01 08:00:00.0000"},
    {"MenuAdicional", kForms[0], Accion::MenuAdicional, "¿Ejecutar Marcar?",
     "select NOMBRE from SS_LOTE where CODIGO = '1'", "Ventas semanales a clientes (menú)"},
    {"ConsultaSQL", kConsultasSQL, Accion::ConsultaSQL, "¿Quiere ejecutar la instrucción?",
     "select NOMBRE from SS_LOTE where CODIGO = '2'", "Desde la herramienta"},
    // Last: a confirmed batch refuses changes to its tasks and documents.
    {"ConfirmarLote", kForms[0], Accion::Confirmar, "¿Confirmar el lote",
     "select CONFIRMADO from SS_LOTE where CODIGO = '1'", "S"},
};

// The program reconnects while the user reads the question: the action
// finds its record again and does what was answered; a record gone
// meanwhile is not taken for another, and the user is told.
TEST_F(ReconexionLoopback, AQuestionDuringWhichTheProgramReconnectsActsOnTheRecordItAskedAbout) {
    PrepararAccionesQuePreguntan();
    for (const CasoPregunta& caso : kPreguntas) {
        SCOPED_TRACE(caso.nombre);
        const bool borrar = caso.accion == Accion::Borrar;
        if (borrar) Execute(caso.form.filaParaBorrar);
        QPointer<TFormCabLinDet> form = AbrirCaso(caso.form);
        ASSERT_FALSE(form.isNull());
        DataSet* dataSet = caso.form.dataSet != nullptr ? DataSetDe(*form, caso.form.dataSet) : nullptr;
        if (caso.form.dataSet != nullptr) ASSERT_NE(dataSet, nullptr);
        if (borrar) {
            ASSERT_TRUE(dataSet->Locate(caso.form.campo, {Variant(std::string("Para borrar"))}));
            QTest::qWait(700);
        }
        PrompterQueReconecta prompter;
        prompter.pregunta = caso.pregunta;
        prompter.durante = [&] {
            Cortar();
            Modulo().Reconectar();
        };
        for (int si = 0; si < caso.sies; ++si) prompter.Queue(true);
        switch (caso.accion) {
        case Accion::Borrar:
        case Accion::Confirmar:
            Enfocar(*form, *dataSet, caso.form.campo);
            Tecla(borrar ? Qt::Key_F4 : Qt::Key_F11);
            break;
        case Accion::CargarPlantilla: {
            auto& tarea = dynamic_cast<TFormTarea&>(*form);
            tarea.PCCab->SetActivePage(tarea.TSCabEmail);
            QTest::mouseClick(tarea.BtnCargarPlantilla, Qt::LeftButton);
            ElegirEnLookup("MENSUAL");
            break;
        }
        case Accion::RepetirResultado:
            dynamic_cast<TFormResultado&>(*form).Confirmar1->trigger();
            break;
        case Accion::MenuAdicional:
            ASSERT_NE(MenuAdicionalDe(*form, "Marcar"), nullptr);
            MenuAdicionalDe(*form, "Marcar")->trigger();
            break;
        case Accion::ConsultaSQL: {
            auto& herramienta = dynamic_cast<TFormConsultaSQL&>(*form);
            EscribirSQL(herramienta);
            QTest::mouseClick(herramienta.BtnAceptar, Qt::LeftButton);
            break;
        }
        default:
            FAIL() << "no question of this action is driven here";
        }
        QApplication::processEvents();
        ASSERT_FALSE(prompter.Asked.empty());
        EXPECT_THAT(prompter.Asked[0], ::testing::StartsWith(std::string("MsgSiNo: ") + caso.pregunta));
        EXPECT_EQ(prompter.Pending(), 0u);
        EXPECT_EQ(Value(caso.comprobacion), caso.esperado);
        GrabShot(form, QString::fromUtf8(caso.nombre));
        delete form.data();
    }

    // The batch asked about is deleted by another user while the question
    // waits: nothing else is confirmed, and the user reads why.
    Execute("insert into SS_LOTE (CODIGO, NOMBRE) values ('0', 'Borrado por otro')");
    const std::string confirmados = Value("select count(*) from SS_LOTE where CONFIRMADO = 'S'");
    QPointer<TFormCabLinDet> form = AbrirCaso(kForms[0]);
    ASSERT_FALSE(form.isNull());
    ASSERT_EQ(form->Cab.FieldByName("CODIGO").AsString(), "0");
    PrompterQueReconecta prompter;
    prompter.pregunta = "¿Confirmar el lote 0?";
    prompter.durante = [&] {
        Execute("delete from SS_LOTE where CODIGO = '0'");
        Cortar();
        Modulo().Reconectar();
    };
    prompter.Queue(true);
    widgets::Guarded([&] { Tecla(Qt::Key_F11); });
    ASSERT_EQ(prompter.Asked.size(), 2u) << ::testing::PrintToString(prompter.Asked);
    EXPECT_EQ(prompter.Asked[1], std::string("MsgError: ") + kRegistroCambiado);
    EXPECT_EQ(Value("select count(*) from SS_LOTE where CONFIRMADO = 'S'"), confirmados);
    GrabShot(form, "registro-borrado");
}

// Two companies on the database: the first through the forwarder, the
// second straight to the server, which the cut does not reach. The program
// starts on the first.
class ReconexionDosEmpresasLoopback : public ReconexionLoopback {
protected:
    std::string ConexionDelPrograma() const override {
        return ReconexionLoopback::ConexionDelPrograma() + ";127.0.0.1/" + std::to_string(kPuertoServidor) + ":" +
               file_.FilePath().string();
    }
};

// The user changes company with the network cut: the main window first
// ends its transaction, whose commit meets the cut. The window is on the
// company chosen and works there, and back on the first company once it
// is connected again.
TEST_F(ReconexionDosEmpresasLoopback, ACompanySwitchThatMeetsACutIsCarriedOut) {
    ASSERT_EQ(principal_->CountDM(), 2);
    // A read of the window's own starts its transaction.
    ventana_->IBT().StartTransaction();
    Cortar();
    prompter_.Asked.clear();
    widgets::Guarded([&] { principal_->SetIdxDMActual(1); });
    EXPECT_EQ(principal_->IdxDMActual(), 1);
    EXPECT_EQ(ventana_->GetDataModule(), principal_->DM(1));
    EXPECT_FALSE(ventana_->IBT().Active());
    QPointer<TFormCabLinDet> form = AbrirCaso(kForms[0]);
    ASSERT_FALSE(form.isNull());
    EXPECT_EQ(form->GetDataModule(), principal_->DM(1));
    AnotarAbiertos(*form);
    PostearTecleando(*form, kForms[0], "En la otra empresa", false);
    AbiertosEnSuRegistro();
    delete form.data();

    // Back on the first company, which connects again at its next
    // question, as the current company.
    widgets::Guarded([&] { principal_->SetIdxDMActual(0); });
    EXPECT_EQ(ventana_->GetDataModule(), principal_->DM(0));
    Modulo().Reconectar();
    form = AbrirCaso(kForms[0]);
    ASSERT_FALSE(form.isNull());
    PostearTecleando(*form, kForms[0], "De vuelta en la primera", false);
    delete form.data();
}

// A new batch whose hand-typed code another user has just taken: the
// batch stays new in the form with what was typed and the focus on the
// code; a code changed on a stored batch is refused, never shown as saved.
TEST_F(ReconexionLoopback, ARefusedNewBatchStaysAsTypedAndAChangedCodeIsRefused) {
    TFormLote* form = LotesEnFicha();
    ASSERT_NE(form, nullptr);
    Execute("insert into SS_LOTE (CODIGO, NOMBRE) values ('D-1', 'Del otro usuario')");
    Tecla(Qt::Key_F3);
    ASSERT_EQ(form->Cab.State(), DataSetState::Insert);
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form->EdtCODIGO->Edit()));
    QTest::keyClicks(QApplication::focusWidget(), "D-1");
    Tecla(Qt::Key_Return);
    for (int vuelta = 0; vuelta < 3; ++vuelta) QApplication::processEvents();
    ASSERT_EQ(prompter_.Asked.size(), 1u) << ::testing::PrintToString(prompter_.Asked);
    EXPECT_THAT(prompter_.Asked[0], ::testing::HasSubstr("Clave no válida"));
    prompter_.Asked.clear();
    EXPECT_EQ(form->Cab.State(), DataSetState::Insert);
    EXPECT_EQ(form->Cab.FieldByName("CODIGO").AsString(), "D-1");
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form->EdtCODIGO->Edit()));
    EXPECT_EQ(form->EdtCODIGO->Edit()->text().toStdString(), "D-1");
    GrabShot(form, "clave-repetida");

    // Another code typed over it, then the name: the same new batch is
    // stored with them.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "D-2");
    Tecla(Qt::Key_Return);
    form->EdtNOMBRE->setFocus();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "Lote repetido");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(prompter_.Asked.empty()) << ::testing::PrintToString(prompter_.Asked);
    EXPECT_EQ(form->Cab.State(), DataSetState::Browse);
    EXPECT_EQ(Value("select NOMBRE from SS_LOTE where CODIGO = 'D-2'"), "Lote repetido");
    EXPECT_EQ(Value("select NOMBRE from SS_LOTE where CODIGO = 'D-1'"), "Del otro usuario");

    // The code of the stored batch changed: refused, and shown as stored.
    form->EdtCODIGO->setFocus();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "D-3");
    Tecla(Qt::Key_Return);
    for (int vuelta = 0; vuelta < 3; ++vuelta) QApplication::processEvents();
    ASSERT_EQ(prompter_.Asked.size(), 1u) << ::testing::PrintToString(prompter_.Asked);
    EXPECT_THAT(prompter_.Asked[0], ::testing::HasSubstr("No se puede cambiar"));
    EXPECT_EQ(Value("select count(*) from SS_LOTE where CODIGO = 'D-3'"), "0");
    EXPECT_EQ(form->Cab.FieldByName("CODIGO").AsString(), "D-2");
    EXPECT_EQ(form->EdtCODIGO->Edit()->text().toStdString(), "D-2");
    GrabShot(form, "clave-cambiada");
}

}  // namespace
}  // namespace zor::test
