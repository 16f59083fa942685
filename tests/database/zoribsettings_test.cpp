// The settings the dictionary dataset and the dictionary table share: the
// dictionary reads and writes the same names on both, in any case, and
// Assign copies the same ones between two datasets of a kind.

#include <gtest/gtest.h>

#include <string>

#include "database/zoribdataset.h"
#include "database/zoribtable.h"

namespace zor::test {
namespace {

template <class T>
class ZorIBSharedSettings : public ::testing::Test {};

using ZorIBKinds = ::testing::Types<TZorIBDataSet, TZorIBTable>;
TYPED_TEST_SUITE(ZorIBSharedSettings, ZorIBKinds);

struct PublishedSettingCase {
    const char* name;  // as the dictionary may spell it
    Variant value;     // other than the default
    Variant (*read)(const TZorIBSettings&);
};

const PublishedSettingCase kPublishedSettingCases[] = {
    {"GranTabla", Variant(true), [](const TZorIBSettings& s) { return Variant(s.GranTabla); }},
    {"insercionmanual", Variant(true),
     [](const TZorIBSettings& s) { return Variant(s.InsercionManual); }},
    {"TITULO", Variant(std::string("Lotes")),
     [](const TZorIBSettings& s) { return Variant(s.Titulo); }},
    {"DelayCommit", Variant(true), [](const TZorIBSettings& s) { return Variant(s.DelayCommit); }},
    {"delaypost", Variant(true), [](const TZorIBSettings& s) { return Variant(s.DelayPost); }},
    {"PostSoloAlCambiar", Variant(true),
     [](const TZorIBSettings& s) { return Variant(s.PostSoloAlCambiar); }},
    {"CampoCausante", Variant(std::string("CODIGO")),
     [](const TZorIBSettings& s) { return Variant(s.CampoCausante); }},
    {"CLAVEAUTO", Variant(true), [](const TZorIBSettings& s) { return Variant(s.ClaveAuto); }},
    {"CampoInc", Variant(std::string("LINEA")),
     [](const TZorIBSettings& s) { return Variant(s.CampoInc); }},
    {"RecargaDic", Variant(true), [](const TZorIBSettings& s) { return Variant(s.RecargaDic); }},
    {"commitonpost", Variant(false),
     [](const TZorIBSettings& s) { return Variant(s.CommitOnPost); }},
    {"PProtegerNoNulo", Variant(true),
     [](const TZorIBSettings& s) { return Variant(s.PProtegerNoNulo); }},
    {"ComprobarEtiqueta", Variant(true),
     [](const TZorIBSettings& s) { return Variant(s.ComprobarEtiqueta); }},
};

TYPED_TEST(ZorIBSharedSettings, TheDictionaryReadsAndWritesEachSettingByNameInAnyCase) {
    for (const PublishedSettingCase& row : kPublishedSettingCases) {
        TypeParam dataSet;
        EXPECT_TRUE(dataSet.HasDicProperty(row.name)) << row.name;
        EXPECT_TRUE(dataSet.SetDicProperty(row.name, row.value)) << row.name;
        EXPECT_EQ(row.read(dataSet), row.value) << row.name;
        EXPECT_EQ(dataSet.GetDicProperty(row.name), row.value) << row.name;
    }
}

TYPED_TEST(ZorIBSharedSettings, IncGeneradorIsPublishedAndAnUnknownNameIsNot) {
    TypeParam dataSet;
    EXPECT_TRUE(dataSet.SetDicProperty("incgenerador", Variant(true)));
    EXPECT_TRUE(dataSet.GetDicProperty("IncGenerador").AsBoolean());
    EXPECT_FALSE(dataSet.HasDicProperty("NoExiste"));
    EXPECT_FALSE(dataSet.SetDicProperty("NoExiste", Variant(true)));
    EXPECT_TRUE(dataSet.GetDicProperty("NoExiste").IsEmpty());
}

// The events and the design's flags travel; what the running form or the
// data source set (the cause of a post, the owner, the user's sort, the
// protection and label checks) stays the copy's own.
TYPED_TEST(ZorIBSharedSettings, AssignCopiesTheDesignSettingsOnly) {
    TypeParam source;
    int fired = 0;
    source.OnSiguiente = [&fired](DataSet&) { ++fired; };
    source.GranTabla = true;
    source.InsercionManual = true;
    source.Titulo = "Lotes";
    source.DelayCommit = true;
    source.DelayPost = true;
    source.PostSoloAlCambiar = true;
    source.ClaveAuto = true;
    source.CampoInc = "LINEA";
    source.RecargaDic = true;
    source.CommitOnPost = false;
    source.CampoCausante = "CODIGO";
    source.OwnerName = "FormLote";
    source.UserSort = true;
    source.PProtegerNoNulo = true;
    source.ComprobarEtiqueta = true;

    TypeParam copy;
    copy.Assign(source);
    ASSERT_TRUE(copy.OnSiguiente);
    copy.OnSiguiente(copy);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(copy.GranTabla);
    EXPECT_TRUE(copy.InsercionManual);
    EXPECT_EQ(copy.Titulo, "Lotes");
    EXPECT_TRUE(copy.DelayCommit);
    EXPECT_TRUE(copy.DelayPost);
    EXPECT_TRUE(copy.PostSoloAlCambiar);
    EXPECT_TRUE(copy.ClaveAuto);
    EXPECT_EQ(copy.CampoInc, "LINEA");
    EXPECT_TRUE(copy.RecargaDic);
    EXPECT_FALSE(copy.CommitOnPost);
    EXPECT_EQ(copy.CampoCausante, "");
    EXPECT_EQ(copy.OwnerName, "");
    EXPECT_FALSE(copy.UserSort);
    EXPECT_FALSE(copy.PProtegerNoNulo);
    EXPECT_FALSE(copy.ComprobarEtiqueta);
}

}  // namespace
}  // namespace zor::test
