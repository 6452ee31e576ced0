/*
 * Carries values between the current row of a dataset and the properties of an element, as the
 * plan's columns prescribe. The constructor resolves a column once to its field, property and
 * owner class and files it under reading or writing, values or colours. ReadValue and StoredValue
 * then convert in opposite directions by the column's rule, so a change to one switch has to be
 * weighed against the other. The caller puts the dataset on the right row, starts the edit and
 * posts it. While readDigest points somewhere, reading also hashes the values it meets, in their
 * order.
 */
#include "app/storage/rows/row_mapping.h"

#include "app/codelists/support/number_helpers.h"
#include "app/codelists/tables/code_tables.h"
#include "app/forest/base/cell_marks.h"
#include "app/forest/base/text_helpers.h"
#include "app/forest/tree/area_element.h"
#include "app/forest/tree/species_row.h"
#include "app/forest/tree/stand_group.h"
#include "app/storage/rows/levels.h"
#include "platform/dataset/store/conversion.h"

namespace kib {
namespace {

using enum ColumnRule;

// Null for colours and for MainCategory, which are reached through other calls than a property. A
// property that the class lacks throws while the mapping is built, before any row is touched.
const PropertyInfo* PropertyOf(const PlanColumn& column, const ClassInfo& holderClass)
{
    if (column.role == ColumnRole::Color || column.rule == MainCategory)
        return nullptr;
    if (const PropertyInfo* property = holderClass.FindProperty(column.property))
        return property;
    if (const PropertyInfo* property = holderClass.FindPublicProperty(column.property))
        return property;
    throw Error(holderClass.Name() + " nemá vlastnost " + column.property + ".");
}

} // namespace

/// A column's value in the row being read, which converts as its field does.
struct RowMapping::Cell {
    // Refers to the definition without owning it, so a cell may not outlive the dataset's schema;
    // it is made for a single ReadValue.
    const FieldDef& def;
    FieldValue value;

    bool IsNull() const { return value.IsBlank(); }
    QString AsString() const { return ValueAsText(def, value); }
    int AsInteger() const { return ValueAsInteger(def, value); }
    double AsFloat() const { return ValueAsReal(def, value); }
};

namespace {

/// In the kind that the schema gives the column, whatever the table at hand declares.
Value FieldAs(const RowMapping::Cell& field, FieldType type)
{
    if (type == FieldType::Integer)
        return field.AsInteger();
    return type == FieldType::Float ? Value(field.AsFloat()) : Value(field.AsString());
}

FieldValue ValueAs(const Value& value, FieldType type)
{
    if (type == FieldType::Integer)
        return value.ToInteger();
    return type == FieldType::Float ? FieldValue(value.ToFloat()) : FieldValue(value.ToText());
}

int FullYear(int stored)
{
    // 27 becomes 2027, 50 becomes 1950 and 98 becomes 1998, while a year stored in full, such as
    // 2012, stays.
    if (stored < 50)
        return stored + 2000;
    return stored < 100 ? stored + 1900 : stored;
}

std::optional<FieldValue> TwoDigitYear(qint64 year)
{
    // Without a year there is no value, and WriteValue then leaves the field alone. Otherwise 2027
    // gives 27, 1998 gives 98, and 2000 gives 0, which FullYear turns back into 2000. The two
    // functions agree for the years 1950 to 2049.
    if (year <= 0)
        return std::nullopt;
    if (year > 1999)
        return year - 2000;
    return year > 1000 ? year - 1900 : year;
}

/// Older plans hold a forest office where there is now a municipality, which the cadastral territory tells.
void SetParadoxOffice(TLesniPlosnyPrvek& area, int code)
{
    // Set first, so that the stored code remains whenever the lookup below does not apply or finds
    // nothing.
    area.FLES_URAD = code;
    const auto sixDigits = [](int number) { return number > 99999 && number <= 999999; };
    // A code from kOrpOffset upwards is taken as a municipality already. The lookup needs six
    // digits in both the office and the territory.
    if (!sixDigits(code) || code >= kOrpOffset || !sixDigits(area.FKU_KOD1))
        return;
    auto* tables = As<tciselnik_TB>(area.Ciselnik_TB());
    if (const int municipality = tables ? tables->VypORP(area.FKU_KOD1) : 0)
        area.FLES_URAD = municipality;
}

std::optional<FieldValue> OrgLevelOf(TLesniPrvek& stand, const QString& column)
{
    // The column's name ends in the level's number, counted from 1: a name ending in 3 reads index
    // 2. A level that the stand does not have gives no value, so its field is not written.
    const int index = column.back().digitValue() - 1;
    if (index >= stand.Org_UrovenMN()->Count())
        return std::nullopt;
    return stand.Org_UrovenMN()->At(index)->FORG_UROVEN;
}

} // namespace

RowMapping::RowMapping(Dataset& dataset, const PlanColumns& columns, const ClassInfo& elementClass,
                       Editions editions)
    : dataset_(dataset), form_(FormOf(*dataset.GetDatabase()))
{
    for (const PlanColumn& column : columns) {
        const bool read = column.IsRead(form_, editions);
        const bool written = column.IsWritten(form_, editions);
        const Field field = dataset.FindField(column.field.name);
        // A column that the table lacks is passed over, unless this form requires it. Then the
        // binding is kept with an empty field, so that its use raises the error.
        if ((!read && !written) || (!field && !column.requiredIn.testFlag(form_)))
            continue;
        const ClassInfo* ownerClass = column.owner ? &ElementClassOf(*column.owner) : nullptr;
        const Binding binding{column, field, PropertyOf(column, ownerClass ? *ownerClass : elementClass),
                              ownerClass};
        const bool isColor = column.role == ColumnRole::Color;
        // Filled in the same order as valuesRead_, leaving out bindings without a field.
        // ReadValues pairs the two lists by position, so they must be extended together.
        if (read && !isColor && field)
            readColumns_.push_back(field.Index());
        if (read)
            (isColor ? colorsRead_ : valuesRead_).push_back(binding);
        if (written)
            (isColor ? colorsWritten_ : valuesWritten_).push_back(binding);
    }
}

// Null while nobody gathers a digest. Each thread has its own, so readings in parallel do not mix.
thread_local size_t* readDigest = nullptr;

// The seed is the digest so far, which makes the result depend on the order of the values.
size_t DigestOf(const FieldValue& value, size_t seed)
{
    if (const qint64* integer = value.Integer())
        return qHash(*integer, seed);
    if (const double* real = value.Real())
        return qHash(*real, seed);
    if (const QString* text = value.Text())
        return qHash(*text, seed);
    if (const QByteArray* bytes = value.Bytes())
        return qHash(*bytes, seed);
    // An empty value is hashed too, so a field that is emptied changes the digest.
    return qHash(-1, seed);
}

void RowMapping::ReadValues(TLesniPrvek& element) const
{
    // The columns that the table has are read together; one that it lacks throws at its turn.
    std::vector<FieldValue> values(readColumns_.size());
    dataset_.ReadValues(readColumns_, values);
    // Done before the loop, which moves the values out of the vector.
    if (readDigest) {
        for (const FieldValue& read : values)
            *readDigest = DigestOf(read, *readDigest);
    }
    const std::vector<FieldDef>& columns = dataset_.Schema().columns;
    // Steps on only for bindings that have a field, as only these have an entry in readColumns_.
    auto value = values.begin();
    for (const Binding& binding : valuesRead_) {
        if (binding.field) {
            ReadValue(binding, binding.HolderOf(element),
                      {columns[binding.field.Index()], std::move(*value++)});
        } else {
            const Field field = RequiredField(binding);
            if (readDigest)
                *readDigest = DigestOf(field.Value(), *readDigest);
            ReadValue(binding, binding.HolderOf(element), {field.Def(), field.Value()});
        }
    }
}

void RowMapping::ReadColors(TLesniPrvek& element) const
{
    element.VlastnostiMNCreateKdyzNejsou();
    for (const Binding& binding : colorsRead_) {
        TLesniPrvek& holder = binding.HolderOf(element);
        // clInfoBk is the colour of an unmarked cell. It is still set on a holder that has marks,
        // so that an old mark does not outlast a new reading.
        const TColor color = CisloNaBarvu(binding.field.AsInteger());
        // The colour of unmarked cells goes in as well, so taking a mark away changes the digest.
        if (readDigest)
            *readDigest = qHash(int(color), *readDigest);
        // Few cells are ever marked, and looking one up is what costs.
        if (color != clInfoBk || (holder.VlastnostiMN() && holder.VlastnostiMN()->Count() > 0))
            holder.SetBarva(binding.column.property, color);
    }
}

void RowMapping::Read(TLesniPrvek& element, TVcetneBarev colors) const
{
    ReadValues(element);
    if (colors == TVcetneBarev::VcetneBarvy1)
        ReadColors(element);
}

void RowMapping::Write(TLesniPrvek& element, TVcetneBarev colors) const
{
    for (const Binding& binding : valuesWritten_)
        WriteValue(binding, element);
    if (colors != TVcetneBarev::VcetneBarvy1)
        return;
    for (const Binding& binding : colorsWritten_)
        binding.field.SetInteger(BarvaNaCislo(binding.HolderOf(element).GetBarva(binding.column.property)));
}

void RowMapping::WriteAncestors(TLesniPrvek& element) const
{
    for (const Binding& binding : valuesWritten_) {
        // Restricted to columns with the Ancestor role: the row's other values and its colours
        // stay as stored.
        if (binding.column.role == ColumnRole::Ancestor)
            WriteValue(binding, element);
    }
}

QStringList RowMapping::WriteWhatFits(TLesniPrvek& element) const
{
    QStringList failures;
    for (const Binding& binding : valuesWritten_) {
        // Tried one by one: if the second of three columns refuses its value, the first and third
        // are still written and one message is returned. An error that is not a TableError ends
        // the loop. Colours are not written here.
        try {
            WriteValue(binding, element);
        } catch (const TableError& error) {
            failures.append(error.Text());
        }
    }
    return failures;
}

TLesniPrvek& RowMapping::Binding::HolderOf(TLesniPrvek& element) const
{
    // The owner is used without a test, so the element must already hang in a tree below an owner
    // of that class.
    return ownerClass ? *static_cast<TLesniPrvek*>(element.OwnerTypu(*ownerClass)) : element;
}

Field RowMapping::RequiredField(const Binding& binding) const
{
    return binding.field ? binding.field : dataset_.FieldByName(binding.column.field.name);
}

void RowMapping::ReadValue(const Binding& binding, TLesniPrvek& element, const Cell& field) const
{
    const auto set = [&](const Value& value) { binding.property->Set(element, value); };
    switch (binding.column.rule) {
    // Both come in with six decimals; the cut to hundredths is made only on writing. A stored
    // 12.3456 is thus read in full.
    case SixDecimals:
    case Hundredths:
        return set(Zaokrouhli6(field.AsFloat()));
    case TerrainType:
        // A stored "0", with or without spaces, means that there is no type.
        return set(BezMezer(field.AsString()) == u"0" ? QString() : field.AsString());
    case SkippedIfEmpty:
        // An empty field leaves the property with the value that it had before.
        if (!field.IsNull())
            set(field.AsString());
        return;
    case Origin:
        // An empty field and "0" both fall back on a name that depends on the form of the plan.
        if (!field.IsNull() && field.AsString() != u"0")
            return set(field.AsString());
        return set(form_ == PlanForm::Paradox ? "VOQ 98" : "LITE");
    case ForestOffice:
        // The cast requires that this rule be used only for columns of area elements. In the other
        // form the code is read like a plain value.
        if (form_ == PlanForm::Paradox)
            return SetParadoxOffice(static_cast<TLesniPlosnyPrvek&>(element), field.AsInteger());
        break;
    case SurveyYear:
        // An empty field is no year, not the year 2000 that a stored 0 stands for.
        return set(field.IsNull() ? 0 : FullYear(field.AsInteger()));
    case Share:
        return set(BezMezer(field.AsString()));
    case OrgLevel:
        return set(field.AsString());
    default:
        break;
    }
    set(FieldAs(field, binding.column.field.type));
}

void RowMapping::WriteValue(const Binding& binding, TLesniPrvek& element) const
{
    // No value means that the field is left alone: an overwritten row keeps its content there, and
    // a new one stays without it.
    if (const auto value = StoredValue(binding, binding.HolderOf(element)))
        RequiredField(binding).SetValue(*value);
}

std::optional<FieldValue> RowMapping::StoredValue(const Binding& binding, TLesniPrvek& element) const
{
    // Fetched only when a case asks for it. MainCategory has no property to fetch from, so a
    // reading ahead of the switch would use a null pointer.
    const auto value = [&] { return binding.property->Get(element); };
    const auto text = [&] { return value().ToText(); };
    const bool paradox = form_ == PlanForm::Paradox;
    switch (binding.column.rule) {
    case Hundredths:
        return ZaokrouhliNaRad(-2, value().ToFloat());
    case Digits:
    case TerrainType:
        return CisliceNeboNula(text());
    case NoSpaces:
        return BezMezer(text());
    case Trimmed:
        return text().trimmed();
    case Blank:
        return QString();
    case KeptIfEmpty:
        // An empty text does not erase what the row holds.
        return text().isEmpty() ? std::nullopt : std::optional<FieldValue>(text());
    case ForestOffice: {
        const qint64 code = value().ToInteger();
        // Paradox codes are raised by the offset once and left alone if they have it already.
        // SetParadoxOffice takes such a code as it is and does not look it up as an old office.
        return paradox && code < kOrpOffset ? code + kOrpOffset : code;
    }
    case SurveyYear:
        return TwoDigitYear(value().ToInteger());
    case Immission:
        return text() == u"0/1" ? "01" : text();
    case Share:
        // Outside Paradox an empty share is stored as -1, which keeps it apart from a share of 0.
        return !paradox && text().isEmpty() ? FieldValue(-1) : FieldValue(text());
    case MainCategory:
        return element.Kategorie1MN()->KATEGORIEint();
    case StatusNumber:
        return TextNaInt(text());
    case OrgLevel:
        return OrgLevelOf(element, binding.column.field.name);
    case Increment:
        // A Paradox plan gets the species' own field instead of the property, so the rule fits
        // only columns of species rows.
        return paradox ? static_cast<TDrevina&>(element).FDR_CBP : value().ToInteger();
    case GroupName:
        // A group without a name is stored under a substitute, so the field does not stay blank.
        return IsBlank(text()) ? kUnnamedGroup : text();
    default:
        return ValueAs(value(), binding.column.field.type);
    }
}

} // namespace kib
