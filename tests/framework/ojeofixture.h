#pragma once
// Lookups on the demo company's database: a form over DESTINO (the record
// that receives the chosen values) and the tables it looks up: ELEMENTO
// with rows marked "NO_F6", ELEMENTO_S marked only "S_NO_F6", the tree
// NODO (X > Y > Z, X > W, and the cycle P <-> Q) and the integer codes of
// CIFRA.

#include <QApplication>
#include <QPointer>

#include <string>
#include <vector>

#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "database/zoribnumfields.h"
#include "database/zoribtextfields.h"
#include "database/zorleedicint.h"
#include "framework/grid/zordbgrid.h"
#include "framework/lookup/unitformseltab.h"
#include "platform/widgets/keyfilter.h"
#include "tests/framework/formsfixture.h"

namespace zor::test {

// The receiving record as a designed form declares it.
class TFormDestino : public TFormCabLinDet {
public:
    explicit TFormDestino(QWidget* owner) : TFormCabLinDet(owner) {
        Titulo = "Destinos";
        Cab.SetSelectSQL("select * from DESTINO order by ID");
        Cab.ModifySQL =
            "update DESTINO set CODIGO = :CODIGO, CODIGOS = :CODIGOS, NUMERO = :NUMERO, COLOR_FONDO = :COLOR_FONDO, "
            "COLOR_LARGO = :COLOR_LARGO, TEXTO60 = :TEXTO60, TEXTO59 = :TEXTO59, ACTIVO = :ACTIVO, HORA = :HORA, "
            "FECHA = :FECHA, MOMENTO = :MOMENTO, NOTAS = :NOTAS, FOTO = :FOTO where ID = :OLD_ID";
    }
};

class Ojeo : public FormsDeDatos {
protected:
    void SetUp() override {
        ResetLeeDicIntCache();
        FormsDeDatos::SetUp();
        widgets::FormFactory::Instance().Register<TFormDestino>(
            "TFormDestino", {"TFormDestino", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
        widgets::FrameworkKeyFilter::Install();
    }
    void TearDown() override {
        widgets::FrameworkKeyFilter::Uninstall();
        FormsDeDatos::TearDown();
    }
    void PrepararBase() override {
        Execute("create table DESTINO (ID integer not null primary key, CODIGO varchar(10), CODIGOS varchar(200), "
                "NUMERO integer, COLOR_FONDO varchar(8), COLOR_LARGO varchar(9), TEXTO60 varchar(60), "
                "TEXTO59 varchar(59), ACTIVO char(1), HORA time, FECHA date, MOMENTO timestamp, "
                "NOTAS blob sub_type 1, FOTO blob sub_type 0)");
        Execute("insert into DESTINO (ID, CODIGO, NUMERO, COLOR_FONDO) values (1, 'A', 7, '00ff0000')");
        Execute("create table ELEMENTO (CODIGO varchar(10) not null primary key, NOMBRE varchar(40), "
                "NO_F6 char(1), S_NO_F6 char(1))");
        for (const char* row : {"'A', 'Alfa', null, null", "'B', 'Beta', 'S', null", "'C', 'Gamma', 's', null",
                                "'D', 'Delta', 'N', 'S'"})
            Execute(std::string("insert into ELEMENTO values (") + row + ")");
        Execute("create table ELEMENTO_S (CODIGO varchar(10) not null primary key, S_NO_F6 char(1))");
        Execute("insert into ELEMENTO_S values ('E', 'S')");
        Execute("insert into ELEMENTO_S values ('F', 'N')");
        Execute("create table NODO (ID integer not null primary key, CODIGO varchar(10), NOMBRE varchar(40), "
                "PADRE integer)");
        for (const char* row : {"1, 'X', 'Equis', null", "2, 'Y', 'I griega', 1", "3, 'Z', 'Zeta', 2",
                                "4, 'W', 'Uve doble', 1", "5, 'P', 'Pe', 6", "6, 'Q', 'Cu', 5"})
            Execute(std::string("insert into NODO values (") + row + ")");
        Execute("insert into Z_DIC_TABLAS (NOMBRE, DESCRIPCION, TREE_VIEW) values ('NODO', 'Nodos', 'PADRE\\NOMBRE')");
        Execute("create table CIFRA (CODIGO integer not null primary key, NOMBRE varchar(40))");
        for (const char* row : {"7, 'Siete'", "8, 'Ocho'", "9, 'Nueve'"})
            Execute(std::string("insert into CIFRA values (") + row + ")");
    }

    TFormDestino* AbrirDestino() {
        auto* form = Abrir<TFormDestino>("TFormDestino", "");
        if (form != nullptr) Mostrar(form);
        return form;
    }
    // The field of DESTINO looking up table by column codigo.
    template <class T = TZorIBStringField>
    static T& Campo(TFormDestino& form, const char* name, const char* table, const char* codigo = "CODIGO") {
        auto& field = dynamic_cast<T&>(form.Cab.FieldByName(name));
        field.SetOjearTabla(table);
        field.OjearCampo = codigo;
        return field;
    }
    // The lookup form open now (the last one made), or null.
    static TFormSelTab* Lookup() {
        TFormSelTab* found = nullptr;
        for (QWidget* form : widgets::FormRegistry::Instance().Forms())
            if (auto* lookup = dynamic_cast<TFormSelTab*>(form)) found = lookup;
        return found;
    }
    static DataSet& Datos(TFormSelTab& lookup) { return *lookup.GridSel->GetDataSet(); }
    static void Ir(TFormSelTab& lookup, const char* field, const Variant& value) {
        ASSERT_TRUE(Datos(lookup).Locate(field, value)) << VarToStr(value);
    }
    // Lets the queue run: closes, deferred deletes and deferred posts.
    static void Procesar() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // The value stored in the database for the DESTINO row.
    std::string Guardado(const char* column, int id = 1) {
        return Value(std::string("select ") + column + " from DESTINO where ID = " + std::to_string(id));
    }
};

}  // namespace zor::test
