// A value written into a form's parameter text comes back from the form's
// own splitter unchanged, whatever it holds; plain values stay unquoted.

#include <gtest/gtest.h>

#include <string>

#include "framework/base/parametroform.h"
#include "framework/ui/unitzorformbase.h"

namespace zor::test {
namespace {

TEST(ParametroForm, TheFormReadsBackEveryValue) {
    struct Caso {
        const char* value;
        const char* text;  // what the pair looks like
    };
    const Caso casos[] = {
        {"12", "COD_LOTE=12"},
        {"=12", "COD_LOTE==12"},                       // an equality filter
        {"a=b", "COD_LOTE=a=b"},                       // "=" inside needs nothing
        {"a;b", "COD_LOTE=\"a;b\""},                   // would end the pair
        {"O'Brien", "COD_LOTE=\"O'Brien\""},           // a quote inside
        {"'x'", "COD_LOTE=\"'x'\""},                   // would read as quoted
        {"di\"jo", "COD_LOTE=\"di\"\"jo\""},           // the quote doubled
        {"=a;b\"c", "COD_LOTE=\"=a;b\"\"c\""},
        {" con blancos ", "COD_LOTE=\" con blancos \""},  // would be trimmed
        {"", "COD_LOTE="},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.value);
        const std::string text = ParametroForm("COD_LOTE", caso.value);
        EXPECT_EQ(text, caso.text);
        TZorFormBase form(nullptr);
        form.SetParametros(text + ";OTRO=1");
        EXPECT_EQ(form.Parametros().Values("COD_LOTE"), caso.value);
        EXPECT_EQ(form.Parametros().Values("OTRO"), "1");
    }
}

}  // namespace
}  // namespace zor::test
