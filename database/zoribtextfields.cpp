/*
 * Text written to either field class passes through one normalisation routine before the base
 * field stores it, and the string field also masks what it hands back for password columns. Both
 * classes build their lookup description from the dataset's transaction and table name, so a field
 * without a dataset hands over a null transaction and an empty name. AssignField copies the common
 * definition first and then whatever further properties the source's dynamic type offers.
 */
#include "database/zoribtextfields.h"

#include "database/zordatasetutils.h"
#include "foundation/cif.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbdataset.h"

namespace zor {

const char* const kCifIncorrecto = "El CIF/NIF introducido no es correcto.";

namespace {

// Code columns upper-case the letters a to z only: what the stored codes
// were written with.
std::string UpperCaseAsciiLetters(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Trailing blanks and control characters; a text made only of them stays.
std::string TrimCodeEnd(std::string text) {
    // The cast to unsigned matters: where char is signed, the bytes of an accented UTF-8 letter
    // are negative and would be cut off as if they were blanks.
    std::size_t end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) < '!') --end;
    if (end > 0) text.resize(end);
    return text;
}

bool IsYes(const std::string& value) {
    // Upper-cased with the accented letters too, so that "sí" typed in lower
    // case is a yes like "SÍ".
    const std::string upper = Utf8UpperCase(value);
    return upper == "S" || upper == "SI" || upper == "SÍ" || upper == "1";
}

std::string TableNameOf(const DataSet* dataSet) {
    const auto* named = dynamic_cast<const TZorTableNamed*>(dataSet);
    return named ? named->GetTableName() : std::string();
}

FbTransaction* TransactionOf(const DataSet* dataSet) {
    return dataSet ? GetDataSetTransaction(*dataSet) : nullptr;
}

}  // namespace

// The yes/no and tax-id steps start again from the raw value, so a later flag replaces the result
// of an earlier one instead of refining it.
std::string NormalizarTexto(const std::string& value, const TZorTextProps& props, bool trimCode) {
    std::string text = value;
    if (props.Codigo()) {
        text = UpperCaseAsciiLetters(text);
        if (trimCode) text = TrimCodeEnd(text);
    }
    // Whatever is not recognised as a yes becomes "N", an empty value included.
    if (props.SiNo) text = IsYes(value) ? "S" : "N";
    if (props.EsCif && !value.empty()) {
        std::string cif = value;
        std::string corrected;
        // A passed check stores the text the check hands back. After a failed one the corrected
        // text counts only if the column allows correction and there is one; otherwise the
        // exception leaves the field as it was.
        if (ComprobarCif(cif, corrected) || (props.CorregirCif && !corrected.empty()))
            text = corrected;
        else
            throw Exception(kCifIncorrecto);
    }
    return text;
}

// --- TZorIBStringField -------------------------------------------------------

std::string TZorIBStringField::GetAsString() const {
    std::string text = StringField::GetAsString();
    if (!EsContrasena || text.empty()) return text;
    const auto* dataSet = dynamic_cast<const FbDataSet*>(GetDataSet());
    if (dataSet == nullptr) return text;
    if (dataSet->Database() != nullptr && dataSet->Database()->ParamValue("user_name") == "SYSDBA")
        return text;
    // One "*" per character, as the screen showed one per character of the
    // single-byte text.
    return std::string(Utf8Length(text), '*');
}

void TZorIBStringField::SetAsString(const std::string& value) {
    // An empty value goes round the normalisation here, or clearing a yes/no field would store "N"
    // instead of null.
    if (value.empty() && EmptyStrIsNull) return StringField::SetAsString(value);
    StringField::SetAsString(NormalizarTexto(value, *this, true));
}

const StringList& TZorIBStringField::GetOjearDescSql() {
    return BuildOjearDescSql(TransactionOf(GetDataSet()), TableNameOf(GetDataSet()), FieldName());
}

std::string TZorIBStringField::GetOjearDescripcion() {
    const std::string sql = GetOjearDescSql().Text();
    // The base class's text is asked for by name, because this class's own GetAsString would give
    // the asterisks of a password field as the value to look up.
    return description_.Describe(*this, StringField::GetAsString(), sql,
                                 dynamic_cast<FbDataSet*>(GetDataSet()));
}

void TZorIBStringField::AssignField(const Field& source) {
    AssignFieldDefinition(*this, source);
    EditMask = source.EditMask;
    if (const auto* text = dynamic_cast<const StringField*>(&source)) {
        FixedChar = text->FixedChar;
        Transliterate = text->Transliterate;
        EmptyStrIsNull = text->EmptyStrIsNull;
    }
    // A source of another class lacks these properties, and the field then keeps its own.
    if (const auto* own = dynamic_cast<const TZorIBStringField*>(&source)) {
        Ayuda = own->Ayuda;
        DelayPost = own->DelayPost;
        AssignTextProps(*own);
        EsContrasena = own->EsContrasena;
        AssignLookupProps(*own);
    }
}

// --- TZorIBMemoField ---------------------------------------------------------

void TZorIBMemoField::SetAsString(const std::string& value) {
    if (value.empty() && EmptyStrIsNull) return MemoField::SetAsString(value);
    // The false keeps trailing line breaks and blanks of a memo, even in a code column.
    MemoField::SetAsString(NormalizarTexto(value, *this, false));
}

const StringList& TZorIBMemoField::GetOjearDescSql() {
    return BuildOjearDescSql(TransactionOf(GetDataSet()), TableNameOf(GetDataSet()), FieldName());
}

std::string TZorIBMemoField::GetOjearDescripcion() {
    const std::string sql = GetOjearDescSql().Text();
    return description_.Describe(*this, AsString(), sql, dynamic_cast<FbDataSet*>(GetDataSet()));
}

void TZorIBMemoField::AssignField(const Field& source) {
    AssignFieldDefinition(*this, source);
    EditMask = source.EditMask;
    if (const auto* memo = dynamic_cast<const MemoField*>(&source)) {
        Transliterate = memo->Transliterate;
        EmptyStrIsNull = memo->EmptyStrIsNull;
    }
    if (const auto* own = dynamic_cast<const TZorIBMemoField*>(&source)) {
        Ayuda = own->Ayuda;
        DelayPost = own->DelayPost;
        AssignTextProps(*own);
        AssignLookupProps(*own);
    }
}

}  // namespace zor
