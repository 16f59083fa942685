// The condition language over a record: results, the right-binding AND/OR,
// every syntax message, and nesting that must not exhaust the stack.

#include <gtest/gtest.h>

#include "database/zorcondition.h"
#include "platform/core/formatsettings.h"
#include "platform/data/memorydata.h"
#include "tests/support/messageof.h"

namespace zor::test {
namespace {

// Evaluates condition strings against one in-memory record and checks either the value that comes
// back or the exact text of the error. The fixture builds the record anew for each test, so the
// tests share no state. Results and Errors run tables of conditions through EvaluarCondicion,
// while the last test generates its conditions in code to reach sizes that no one would type.
class Condition : public ::testing::Test {
protected:
    // The columns are defined before Open, and Post completes the record before any condition
    // reads it. FECHA_BAJA is deliberately given no value: it is the null field that the NULL
    // cases rely on.
    Condition() : spanish(SpanishFormatSettings()) {
        FieldDefs& defs = data.GetFieldDefs();
        defs.Add("ESTADO", FieldType::String, 10);
        defs.Add("IMPORTE", FieldType::Float);
        defs.Add("FECHA_BAJA", FieldType::Date);
        defs.Add("ACTIVO", FieldType::Boolean);
        defs.Add("X", FieldType::Integer);
        defs.Add("Y", FieldType::Integer);
        defs.Add("Z", FieldType::Integer);
        data.Open();
        data.Append();
        data.FieldByName("ESTADO").SetAsString("A");
        data.FieldByName("IMPORTE").SetAsFloat(150);
        data.FieldByName("ACTIVO").SetAsBoolean(true);
        data.FieldByName("X").SetAsInteger(1);
        data.FieldByName("Y").SetAsInteger(0);
        data.FieldByName("Z").SetAsInteger(0);
        data.Post();
    }

    std::string Error(const std::string& condition) {
        return MessageOf([&] { EvaluarCondicion(data, condition); });
    }

    // Declared before data, so it is constructed first and destroyed last, and the Spanish
    // settings cover the whole life of the record.
    ScopedFormatSettings spanish;
    MemoryData data;
};

struct ResultCase {
    const char* condition;
    Variant result;
};

// Two rows tell right-binding from other readings. "X = 0 AND Y = 2 OR Z = 0" is false AND (false
// OR true), so false, while grouping from the left would give true. "X = 1 OR Y = 2 AND Z = 3" is
// true OR (false AND false), so true, while grouping from the left would give false.
TEST_F(Condition, Results) {
    const ResultCase cases[] = {
        {"ESTADO = 'A' AND IMPORTE > 100", Variant(true)},
        {"estado = 'A' and importe <= 100", Variant(false)},
        {"ESTADO IN ('B', 'A')", Variant(true)},
        {"ESTADO IN ('B',C)", Variant(false)},
        {"X IN (3, 1)", Variant(true)},
        {"FECHA_BAJA = NULL", Variant(true)},
        {"FECHA_BAJA <> NULL", Variant(false)},
        {"ESTADO <> NULL", Variant(true)},
        {"FECHA_BAJA < 1", Variant(false)},
        {"NOT ESTADO = 'A'", Variant(false)},
        {"NOT ESTADO = 'A' OR X = 1", Variant(false)},  // NOT takes the whole rest
        {"ESTADO = 'A' AND (IMPORTE > 0)", Variant(true)},
        {"\"ESTADO\" >= 'A'", Variant(true)},
        {"IMPORTE > 149.5", Variant(true)},
        // Right-binding, equal priority: X = 1 OR (Y = 2 AND Z = 3) ...
        {"X = 1 OR Y = 2 AND Z = 3", Variant(true)},
        // ... and X = 0 AND (Y = 2 OR Z = 0).
        {"X = 0 AND Y = 2 OR Z = 0", Variant(false)},
        {"ACTIVO", Variant(true)},
        {"IMPORTE", Variant(150.0)},
        {"(X = 1)", Variant(true)},
        {"", Variant()},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.condition);
        const Variant result = EvaluarCondicion(data, c.condition);
        // The type is compared as well as the value, so a number cannot pass for a boolean. For
        // the empty condition the type is the whole check.
        EXPECT_EQ(result.Type(), c.result.Type());
        if (!c.result.IsEmpty()) {
            EXPECT_TRUE(result == c.result);
        }
    }
}

// A bare number in a message is a position counted from 1: in "ESTADO # 'A'" the # is character 8,
// and in "ESTADO = 'A" the open quote is character 10. It counts within the part quoted in the
// message, so for "X = (Y = 0) AND (Z" the part is " (Z" and its parenthesis is at 2.
TEST_F(Condition, Errors) {
    const struct {
        const char* condition;
        const char* message;
    } cases[] = {
        {"(ESTADO = 'A') AND IMPORTE > 0",
         "Error de sintaxis para la condición '(ESTADO = 'A') AND IMPORTE > 0' (operador AND mal "
         "colocado)."},
        {"ESTADO == 'A'",
         "Error de sintaxis para la condición 'ESTADO == 'A'' (operador == desconocido)."},
        {"ESTADO = = 'A'",
         "Error de sintaxis para la condición 'ESTADO = = 'A'' (operador = mal colocado)."},
        {"ESTADO # 'A'", "Error de sintaxis para la condición 'ESTADO # 'A'' (8)."},
        {"ESTADO = 'A", "Error de sintaxis para la condición 'ESTADO = 'A' (10)."},
        {"(X = 1", "Error de sintaxis para la condición '(X = 1' (1)."},
        {"\"NADA\" = 1",
         "Error de sintaxis para la condición '\"NADA\" = 1' (no existe el campo NADA)."},
        {"1 2 3", "Error de sintaxis para la condición '1 2 3' (valor sin operador 3)."},
        {"ESTADO IN 'A'",
         "Error de sintaxis para la condición 'ESTADO IN 'A'' (lista de valores del operador IN)."},
        {"ESTADO IN (X)", "Error de sintaxis para la condición 'ESTADO IN (X)' (X)."},
        {"ESTADO = 'A' AND IMPORTE",
         "Error de sintaxis para la condición 'ESTADO = 'A' AND IMPORTE' (parte ' IMPORTE' no es "
         "boolean)."},
        {"AND X = 1",
         "Error de sintaxis para la condición 'AND X = 1' (izquierdo de AND no es boolean)."},
        {"X = 1 NOT X = 1",
         "Error de sintaxis para la condición 'X = 1 NOT X = 1' (NOT mal colocado)."},
        {"X = 1 IMPORTE", "Error de sintaxis para la condición 'X = 1 IMPORTE'."},
        {"X =", "Error de sintaxis para la condición 'X ='."},
        {"X = (Y = 0) AND (Z", "Error de sintaxis para la condición ' (Z' (2)."},
        {"IMPORTE > -", "'-' no es un número válido."},
    };
    for (const auto& c : cases) EXPECT_EQ(Error(c.condition), c.message) << c.condition;
}

// Nesting is bounded and said so; chains of any length run without
// recursion.
TEST_F(Condition, DeepNestingAndLongChains) {
    const auto nested = [](int depth) {
        return std::string(depth, '(') + "X = 1" + std::string(depth, ')');
    };
    // Exactly kMaxConditionDepth levels must still be accepted, so the limit is inclusive.
    EXPECT_TRUE(EvaluarCondicion(data, nested(kMaxConditionDepth)).AsBoolean());
    EXPECT_NE(Error(nested(100000)).find("(demasiados paréntesis anidados)."), std::string::npos);

    std::string chain = "X = 1";
    // An even i adds the OR and an odd i the AND. The leading X = 1 makes the chain true through
    // its first OR, whatever follows.
    for (int i = 0; i < 100000; ++i) chain += i % 2 ? " AND X = 1" : " OR Y = 1";
    EXPECT_TRUE(EvaluarCondicion(data, chain).AsBoolean());

    std::string negations;
    // The count is even, so the negations cancel out and X = 1 stays true; an odd count would turn
    // the expected result round.
    for (int i = 0; i < 100000; ++i) negations += "NOT ";
    EXPECT_TRUE(EvaluarCondicion(data, negations + "X = 1").AsBoolean());
}

}  // namespace
}  // namespace zor::test
