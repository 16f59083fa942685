/*
 * Exercises the dictionary of fields and the list of relations through their public calls alone.
 * Most checks circle one piece of shared state: the name index inside the dictionary, which has to
 * follow an entry when it is named, renamed, deleted, copied or written by property. Entries are
 * created by the container and compared by address, so a lookup has to return the very object that
 * Add handed out. The remaining checks cover initial values, clamping, index errors and deep
 * copies.
 */
#include "database/zordbdic.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/exception.h"
#include "tests/support/messageof.h"

namespace zor::test {
namespace {

TEST(DicInterno, FindsEntriesByNameInAnyCase) {
    TDicInterno dic;
    TCampo& codigo = dic.Add();
    codigo.SetCampo("CODIGO");
    EXPECT_EQ(dic.FindCampo("codigo"), &codigo);
    EXPECT_EQ(dic.FindCampo("Codigo"), &codigo);
    EXPECT_EQ(dic.FindCampo("NOMBRE"), nullptr);
    EXPECT_EQ(dic.FindCampo(""), nullptr);
    // An entry without a name is not indexed.
    dic.Add();
    EXPECT_EQ(dic.FindCampo(""), nullptr);
    // The nameless entry still counts as an entry. It is only out of reach by name, so code that
    // has to see every entry must go by index up to Count().
    EXPECT_EQ(dic.Count(), 2);
}

TEST(DicInterno, RenamingMovesTheEntryInTheIndex) {
    TDicInterno dic;
    TCampo& campo = dic.Add();
    campo.SetCampo("A");
    campo.SetCampo("B");
    EXPECT_EQ(dic.FindCampo("B"), &campo);
    EXPECT_EQ(dic.FindCampo("A"), nullptr);
    // Clearing the name takes the entry out of the index but leaves it in the dictionary, just
    // like an entry that was never named.
    campo.SetCampo("");
    EXPECT_EQ(dic.FindCampo("B"), nullptr);
}

// With two entries of one name the index leads to the one named last. Freeing
// or renaming the other one used to remove the name, so the entry that still
// carried it could no longer be found.
TEST(DicInterno, SameNamedEntriesStayReachable) {
    TDicInterno dic;
    dic.Add().SetCampo("X");
    // The names differ only in case, so both entries compete for one key and the second, named
    // last, wins the lookup.
    dic.Add().SetCampo("x");
    // This pointer is used after the first entry is deleted and another one added, so entries must
    // keep their address while the list around them changes.
    TCampo* later = &dic.GetCampo(1);
    EXPECT_EQ(dic.FindCampo("X"), later);
    dic.Delete(0);
    EXPECT_EQ(dic.FindCampo("X"), later);

    dic.Add().SetCampo("X");  // now the latest
    // Index 1 and not 2, because Delete(0) shifted the surviving entry down to index 0.
    TCampo* latest = &dic.GetCampo(1);
    EXPECT_EQ(dic.FindCampo("X"), latest);
    // Renaming the winner has to hand "X" back to the older entry that still carries it. Simply
    // erasing the key would leave that entry unreachable.
    latest->SetCampo("Y");
    EXPECT_EQ(dic.FindCampo("X"), later);
    EXPECT_EQ(dic.FindCampo("Y"), latest);
    // Index 0 is the older entry, the last one named "X". What remains is the entry now called
    // "Y".
    dic.Delete(0);
    EXPECT_EQ(dic.FindCampo("X"), nullptr);
}

TEST(DicInterno, FreshEntryHasTheInitialValues) {
    TDicInterno dic;
    TCampo& campo = dic.Add();
    EXPECT_EQ(campo.Posicion(), -1);
    EXPECT_EQ(campo.PosX, -1);
    EXPECT_EQ(campo.PosY, -1);
    EXPECT_TRUE(campo.Visible);
    EXPECT_FALSE(campo.SoloLectura);
    EXPECT_TRUE(campo.ValorDefecto.IsEmpty());
    campo.Etiqueta = "x";
    // Values other than the initial ones are set first, so the checks after Reset would notice a
    // member that it left alone.
    campo.SetPosicion(3);
    campo.Reset();
    EXPECT_EQ(campo.Etiqueta, "");
    EXPECT_EQ(campo.Posicion(), -1);
}

TEST(DicInterno, PositionIsKeptWithinItsRange) {
    TDicInterno dic;
    TCampo& campo = dic.Add();
    // The setter clamps into 0..999999 rather than refusing, so -5 gives 0. The "no position"
    // value -1 therefore cannot be set this way; it comes from a fresh, reset or copied entry.
    campo.SetPosicion(-5);
    EXPECT_EQ(campo.Posicion(), 0);
    campo.SetPosicion(1000000);
    EXPECT_EQ(campo.Posicion(), 999999);
    campo.SetPosicion(12);
    EXPECT_EQ(campo.Posicion(), 12);
}

TEST(DicInterno, BoundsMessages) {
    TDicInterno dic;
    dic.Add();
    EXPECT_EQ(MessageOf([&] { dic.GetCampo(-1); }),
              "TDicInterno.GetCampo index out of bounds (-1)");
    EXPECT_EQ(MessageOf([&] { dic.GetCampo(1); }), "TDicInterno.GetCampo index out of bounds (1)");
    // The three lists behind these calls are empty, so even index 0 is out of bounds. The message
    // names the method and the index asked for.
    EXPECT_EQ(MessageOf([&] { dic.GetSelectedField(0); }),
              "TDicInterno.GetSelectedField index out of bounds (0)");
    EXPECT_EQ(MessageOf([&] { dic.GetSelectedTable(0); }),
              "TDicInterno.GetSelectedTable index out of bounds (0)");
    EXPECT_EQ(MessageOf([&] { dic.GetProcParam(2); }),
              "TDicInterno.GetProcParam index out of bounds (2)");
    EXPECT_EQ(dic.Count(), 1);
}

TEST(DicInterno, AssignMakesAnIndependentCopy) {
    // The source lives on the heap so that it can be destroyed before the copy is read. Anything
    // the copy merely shared with it would then be gone.
    auto source = std::make_unique<TDicInterno>();
    source->Titulo = "Clientes";
    source->GranTabla = true;
    TCampo& codigo = source->Add();
    codigo.SetCampo("CODIGO");
    codigo.Etiqueta = "Código";
    codigo.Advertencia = "ojo";
    codigo.RDBFieldType = 37;
    codigo.ValorDefecto = Variant(int32_t{5});
    codigo.SetPosicion(4);
    source->Add().SetCampo("NOMBRE");  // position -1: none
    auto field = std::make_unique<TZorvoFieldDesc>();
    field->FieldName = "CODIGO";
    field->WildCard = true;
    source->SelectedFields().push_back(std::move(field));
    source->SelectedTables().push_back(std::make_unique<TZorvoTableDesc>());
    source->SelectedTables().back()->TableName = "CLIENTES";
    source->NeedMenusAdicionales().Add("Imprimir");
    source->CalcularAdvertencias();

    TDicInterno copy;
    // An item that must disappear: the menu text checked later is "Imprimir\n" alone, so Assign
    // replaces the list instead of adding to it.
    copy.NeedMenusAdicionales().Add("viejo");
    copy.Assign(source.get());
    EXPECT_FALSE(copy.HayAdvertencias());  // not copied
    source.reset();

    EXPECT_EQ(copy.Titulo, "Clientes");
    EXPECT_TRUE(copy.GranTabla);
    ASSERT_EQ(copy.Count(), 2);
    TCampo* copied = copy.FindCampo("codigo");
    ASSERT_NE(copied, nullptr);
    // The copied entry must belong to the new dictionary, since a later rename has to update the
    // index of its own owner.
    EXPECT_EQ(copied->Owner(), &copy);
    EXPECT_EQ(copied->Etiqueta, "Código");
    EXPECT_EQ(copied->RDBFieldType, 37);
    EXPECT_EQ(copied->ValorDefecto.AsInteger(), 5);
    EXPECT_EQ(copied->Posicion(), 4);
    // "No position" survives the copy (SetPosicion would make it 0).
    EXPECT_EQ(copy.FindCampo("NOMBRE")->Posicion(), -1);
    ASSERT_EQ(copy.SelectedFieldCount(), 1);
    EXPECT_EQ(copy.GetSelectedField(0).FieldName, "CODIGO");
    EXPECT_TRUE(copy.GetSelectedField(0).WildCard);
    EXPECT_EQ(copy.GetSelectedTable(0).TableName, "CLIENTES");
    ASSERT_NE(copy.MenusAdicionales(), nullptr);
    EXPECT_EQ(copy.MenusAdicionales()->Text(), "Imprimir\n");
    // The warning flag is derived state. Recomputing it on the copy gives true because the entry's
    // Advertencia text was copied, even though the flag was not.
    copy.CalcularAdvertencias();
    EXPECT_TRUE(copy.HayAdvertencias());

    // A source without menus empties them.
    TDicInterno empty;
    copy.Assign(&empty);
    // The list object survives the empty source and is only emptied, so the pointer can still be
    // dereferenced here.
    EXPECT_EQ(copy.MenusAdicionales()->Count(), 0);
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_EQ(copy.FindCampo("CODIGO"), nullptr);
}

TEST(DicInterno, AssignFromNullChangesNothing) {
    TDicInterno dic;
    dic.Titulo = "T";
    dic.Add().SetCampo("A");
    dic.Assign(nullptr);
    dic.GetCampo(0).Assign(nullptr);
    EXPECT_EQ(dic.Titulo, "T");
    EXPECT_EQ(dic.FindCampo("A"), &dic.GetCampo(0));
}

TEST(DicInterno, ResetEmptiesEverything) {
    TDicInterno dic;
    dic.Titulo = "T";
    dic.SincDest = true;
    dic.Add().SetCampo("A");
    dic.SelectedFields().push_back(std::make_unique<TZorvoFieldDesc>());
    dic.NeedMenusAdicionales().Add("m");
    dic.Reset();
    EXPECT_EQ(dic.Count(), 0);
    EXPECT_EQ(dic.FindCampo("A"), nullptr);
    EXPECT_EQ(dic.Titulo, "");
    EXPECT_FALSE(dic.SincDest);
    EXPECT_EQ(dic.SelectedFieldCount(), 0);
    EXPECT_EQ(dic.MenusAdicionales()->Count(), 0);
}

TEST(DicInterno, PropertyTablesInDeclaredOrder) {
    const auto& campo = TCampo::Properties();
    // An ASSERT, because the lines below index this table up to 54. Positions 2, 6 and 38 are also
    // used to write by property, so reordering the table breaks them.
    ASSERT_EQ(campo.size(), 55u);
    EXPECT_STREQ(campo[0].name, "NombreTabla");
    EXPECT_STREQ(campo[2].name, "Campo");
    EXPECT_STREQ(campo[54].name, "ValorDefecto");
    EXPECT_EQ(TDicInterno::Properties().size(), 13u);
    EXPECT_EQ(TRel::Properties().size(), 6u);

    // Writing by name goes through the setters.
    TDicInterno dic;
    TCampo& entry = dic.Add();
    SetDicProperty(entry, campo[2], Variant("CLAVE"));
    EXPECT_EQ(dic.FindCampo("clave"), &entry);
    SetDicProperty(entry, campo[6], Variant(int32_t{2000000}));
    EXPECT_EQ(entry.Posicion(), 999999);
    EXPECT_EQ(GetDicProperty(entry, campo[6]).AsInteger(), 999999);
    // A value the property cannot hold is refused with an exception, unlike the position above,
    // which is clamped.
    EXPECT_THROW(SetDicProperty(entry, campo[38], Variant(int32_t{40000})),
                 Exception);  // RDBFieldLength
}

TEST(Rels, CopyAndItems) {
    TRels rels;
    TRel& rel = rels.Add();
    rel.NomIndex = "PK";
    rel.Campo = "A";
    rel.Posicion = 1;
    rel.Muestra = true;
    TRels copy;
    // Two items exist beforehand, so the single item expected after Assign proves that the old
    // ones were dropped.
    copy.Add();
    copy.Add();
    copy.Assign(&rels);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.GetItem(0).NomIndex, "PK");
    EXPECT_TRUE(copy.GetItem(0).Muestra);
    EXPECT_EQ(copy.GetItem(0).Owner(), &copy);
    // A relation can stand alone with no owner. SetItem takes over all its values, blanks
    // included, which is why NomIndex "PK" ends up empty.
    TRel other(nullptr);
    other.TablaRel = "B";
    copy.SetItem(0, other);
    EXPECT_EQ(copy.GetItem(0).TablaRel, "B");
    EXPECT_EQ(copy.GetItem(0).NomIndex, "");
    // A null source changes nothing, whereas an empty list would be expected to leave no items.
    copy.Assign(nullptr);
    EXPECT_EQ(copy.Count(), 1);
    EXPECT_THROW(copy.GetItem(1), Exception);
}

}  // namespace
}  // namespace zor::test
