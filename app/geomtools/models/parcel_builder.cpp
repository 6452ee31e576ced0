/*
 * Builds a parcel model from read areas: the area's group number decides whether it describes a
 * cadastral unit, a parcel group or a parcel. CreateModel first checks all needed attributes, then
 * passes the lines on, and only then walks the areas, so refused data leaves both model and layers
 * untouched. For every area it enters the model from the top, Katastr, SkupinaParcel, Parcela,
 * ParcelaCast, each Create call relying on the level made current by the one before. The shape and
 * the transfer rules then go to the lowest unit reached. Error stays 1 until the whole run is
 * through.
 */
#include "app/geomtools/models/parcel_builder.h"

#include "app/geomtools/models/layer_values.h"
#include "app/gis/cadastre/cadastral_unit.h"
#include "app/gis/cadastre/owners.h"
#include "app/gis/cadastre/parcel.h"
#include "app/gis/cadastre/parcel_group.h"
#include "app/gis/cadastre/parcel_model.h"
#include "app/gis/cadastre/parcel_part.h"
#include "geo/kavon/elements.h"
#include "geo/space/collections.h"
#include "geo/space/poly_element.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/list_elements.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {


bool Given(const QString& text)
{
    // A zero in the attribute counts as no value, just like an empty text. Only the exact text "0"
    // does so, not "00".
    return !text.isEmpty() && text != "0";
}

} // namespace

KIB_PUBLISH(TCreateParcelModel, "T_CreateParcelModel")
{
    p.Property("ParcelModel", &Self::GetParcelModel, &Self::SetParcelModel);
    p.Field("Majitele", &Self::FMajitele);
    p.Field("OLHs", &Self::FOLHs);
    p.Field("KatastrGroup", &Self::FKatastrGroup);
    p.Field("ParcelaGroup", &Self::FParcelaGroup);
    p.Field("SkupinaParcelGroup", &Self::FSkupinaParcelGroup);
    p.Field("KatastrID", &Self::FKatastrID);
    p.Field("KatastrPropertyName", &Self::FKatastrPropertyName);
    p.Field("KatastrPropertyName1", &Self::FKatastrPropertyName1);
    p.Field("SkupinaParcelPropertyName", &Self::FSkupinaParcelPropertyName);
    p.Field("SKPByComment", &Self::FSKPByComment);
    p.Field("ParcisPropertyName", &Self::FParcisPropertyName);
    p.Field("ParpodPropertyName", &Self::FParpodPropertyName);
    p.Field("ParcisPodInOne", &Self::FParcisPodInOne);
    p.Field("KATUZE_KOD_PUVPropertyName", &Self::FKATUZE_KOD_PUVPropertyName);
    p.Field("PARSKUKNPropertyName", &Self::FPARSKUKNPropertyName);
    // Goes through the setter, unlike the plain fields, because turning it on also fills in the
    // two words to compare with.
    p.Property("PARSKUKNasText", [](const Self& s) { return s.FPARSKUKNasText; }, &Self::SetPARSKUKNasText);
    p.Field("PKText", &Self::FPKText);
    p.Field("GPText", &Self::FGPText);
    p.Field("VlastnikPropertyName", &Self::FVlastnikPropertyName);
    p.Field("OLHPropertyName", &Self::FOLHPropertyName);
    p.Field("OLH_PR_TITPropertyName", &Self::FOLH_PR_TITPropertyName);
    p.Field("StavebniParcelaValue", &Self::FStavebniParcelaValue);
    p.Field("ChangeLinesToKavon", &Self::FChangeLinesToKavon);
    p.Field("FindLinesInAreas", &Self::FFindLinesInAreas);
    p.Field("DontSumVym", &Self::FDontSumVym);
    p.Field("KatastrNazevPropertyName", &Self::FKatastrNazevPropertyName);
    p.Field("LineGroup", &Self::FLineGroup);
    p.Field("LineColor", &Self::FLineColor);
    p.Field("LineSymbol", &Self::FLineSymbol);
}

Tgis_ParcelModel* TCreateParcelModel::GetParcelModel() const
{
    // An output of another class reads as null, and CreateModel then ends with Error 1.
    return As<Tgis_ParcelModel>(GetOutput());
}

void TCreateParcelModel::SetParcelModel(Tgis_ParcelModel* model)
{
    SetOutput(model);
}

void TCreateParcelModel::SetPARSKUKNasText(bool asText)
{
    FPARSKUKNasText = asText;
    if (!asText)
        return;
    // Only empty words are filled, so words chosen earlier survive, and words set later simply
    // replace these.
    if (FPKText.isEmpty())
        FPKText = "PK";
    if (FGPText.isEmpty())
        FGPText = "GP";
}

// Splits "123/4" into 123 and 4, and "123" into 123 and 0. Only the first slash counts, and the
// second number ends at its first character that is not a digit: "12/3a" gives 12 and 3.
std::pair<int, int> TCreateParcelModel::SplitParcelNumber(const QString& text)
{
    const qsizetype slash = text.indexOf('/');
    QString number = (slash < 0 ? text : text.left(slash)).trimmed();
    const QString sub = slash < 0 ? QString() : text.mid(slash + 1).trimmed();
    qsizetype digits = 0;
    // isDigit alone also accepts the digits of other scripts; the limit to ASCII keeps those out.
    while (digits < sub.size() && sub[digits].isDigit() && sub[digits].unicode() < 128)
        ++digits;
    // A leading character that is not a digit becomes a minus sign, so ".45" and "s45" both give
    // -45. With two such characters, as in "st45", the rest is no number and the result is 0.
    if (!number.isEmpty() && !(number[0].isDigit() && number[0].unicode() < 128))
        number[0] = '-';
    bool ok = false;
    const int parcel = number.toInt(&ok);
    return {ok ? parcel : 0, digits > 0 ? sub.left(digits).toInt() : 0};
}

// Passes the read lines to the lines layer, as they are or as new Kavon lines with the same
// geometry, applying the line rules on the way. Without a lines layer nothing happens.
void TCreateParcelModel::TransferLines(TEntity& lines)
{
    if (!FLinesLayer)
        return;
    const bool noList = GetNoLineTransferModel();
    // With neither a conversion nor rules there is nothing to do per line, so the base class moves
    // the whole collection.
    if (!FChangeLinesToKavon && noList)
        return CreateSimpleModel(lines, *FLinesLayer, nullptr, true, nullptr, true);
    const TSuperList elements = lines.Elements();
    for (int i = 0; i < elements.size(); ++i) {
        StepProgress(i, int(elements.size()));
        TElement* line = elements[i];
        // Without conversion the line read and the line written are the same object, so a later
        // rule sees what an earlier one wrote. With conversion the rules keep reading the original
        // values.
        TElement* target = line;
        Owned<TKavonLineElement> kavon;
        if (FChangeLinesToKavon) {
            kavon = New<TKavonLineElement>();
            kavon->SetGeometry(GeometryOf<TPolyLineElement>(line));
            target = kavon;
        }
        if (!noList) {
            const TStringListElement* list = GetLineTransferModel();
            for (int j = 0; j < list->Count(); ++j) {
                const TStringElement& item = list->GetSElems(j);
                const QString name = TransferItemName(item);
                // The rules read the line as read and write the element that goes into the layer.
                if (name.compare("DYNAMIC", Qt::CaseInsensitive) == 0 || name.startsWith('@')) {
                    // A target that cannot carry properties skips the rule without a message.
                    auto* carrier = As<TPropertyGeometryElement>(target);
                    if (carrier)
                        carrier->GetPropertiesAnyway()->SetPropertyByName(
                            item.FValue, AttributeText(*line, name.startsWith('@') ? name.mid(1) : item.FValue));
                } else {
                    // A plain rule "A=B" reads A from the line and sets B on the target.
                    target->SetPropertyByName(item.FValue, AttributeText(*line, name));
                }
            }
        }
        // Release hands the new Kavon line over to the layer; without it the line would be
        // destroyed at the end of this pass.
        AddToLayerOnce(FLinesLayer, kavon ? static_cast<TElement*>(kavon.Release()) : target);
    }
}

// Goes through the areas before anything is built and collects what would go wrong: attributes
// that are absent and texts that are not whole numbers where a number is needed. What is required
// depends on the group of the area and on the settings, and has to match what CreateModel reads.
bool TCreateParcelModel::CheckAreas(const TEntity& areas)
{
    QStringList problems;
    int record = 0;
    for (TElement* element : areas.ElementsView()) {
        // Counted before any element is skipped, so the number in a message is the element's
        // position in the collection, starting from 1.
        ++record;
        const auto* area = As<TGeometryElement>(element);
        if (!area)
            continue;
        const int group = area->GetGroup();
        // The same precedence as in CreateModel: when two group numbers are equal, the cadastral
        // unit wins over the parcel, and the parcel over the parcel group.
        const bool parcel = group != FKatastrGroup && group == FParcelaGroup;
        if (group != FKatastrGroup && group != FParcelaGroup && group != FSkupinaParcelGroup)
            continue;
        QStringList numbers;
        // A fixed KatastrID replaces the attribute for all areas, so the attribute need not exist
        // then.
        if (FKatastrID <= 0)
            numbers << FKatastrPropertyName;
        if (group != FKatastrGroup && !FSKPByComment)
            numbers << FSkupinaParcelPropertyName;
        if (parcel) {
            numbers << FKATUZE_KOD_PUVPropertyName;
            if (!FParcisPodInOne)
                numbers << FParcisPropertyName << FParpodPropertyName;
            if (!FPARSKUKNasText)
                numbers << FPARSKUKNPropertyName;
        }
        // Text attributes only have to exist; their content is not checked. The combined parcel
        // number is among them, since "123/4" is no integer.
        QStringList texts;
        if (parcel)
            texts << (FParcisPodInOne ? FParcisPropertyName : QString()) << FVlastnikPropertyName
                  << FOLHPropertyName << FOLH_PR_TITPropertyName
                  << (FPARSKUKNasText ? FPARSKUKNPropertyName : QString());
        if (group != FKatastrGroup && FSKPByComment)
            texts << FSkupinaParcelPropertyName;
        for (const QString& name : numbers + texts) {
            // An attribute whose name is not set is not in use, so it is not required.
            if (name.isEmpty())
                continue;
            // The second cadastre attribute may stand in for the first. When only the second
            // exists, its value is not tested here.
            if (!element->HasPropertyByName(name) &&
                !(name == FKatastrPropertyName && element->HasPropertyByName(FKatastrPropertyName1)))
                problems << "vrstva nemá atribut " + name;
            else if (numbers.contains(name) && element->HasPropertyByName(name) &&
                     !IntegerOfText(AttributeText(*element, name)))
                problems << NotAnIntegerProblem(record, name, AttributeText(*element, name));
        }
        // Checked after a whole record, so the list can run slightly over ten, but a long layer
        // with the same fault in each record does not produce thousands of lines.
        if (problems.size() >= 10)
            break;
    }
    return RefuseRecords(problems);
}

void TCreateParcelModel::CreateModel()
{
    // Set before the first check, so each early return below reports a failure.
    FError = 1;
    if (FStavebniParcelaValue == 0)
        FStavebniParcelaValue = 1;
    // Lists of another class are dropped, and the parcels are then built without owners or
    // managers; neither list is needed for the run.
    auto* owners = As<Tgis_Majitele>(FMajitele.Get());
    if (!owners)
        FMajitele = nullptr;
    auto* managers = As<TGis_OLHs>(FOLHs.Get());
    if (!managers)
        FOLHs = nullptr;
    Tgis_ParcelModel* model = GetParcelModel();
    if (!model)
        return;
    // Lines are needed unless FindLinesInAreas is set; without them the run ends before the areas
    // are looked at.
    TEntity* lines = FFindLinesInAreas ? nullptr : DataPart("LIN", TPolyLineCollection::StaticClass());
    if (!FFindLinesInAreas && !lines)
        return;
    TEntity* areas = DataPart("ARE", TAreaCollection::StaticClass());
    // Has to stand before TransferLines, which already changes the lines layer.
    if (!areas || !CheckAreas(*areas))
        return;
    if (lines)
        TransferLines(*lines);
    SetProgress(0);

    const TStringListElement* transfer = GetNoTransferModel() ? nullptr : GetTransferModel();
    bool first = true;
    const TSuperList elements = areas->Elements();
    for (int i = 0; i < elements.size(); ++i) {
        StepProgress(i, int(elements.size()));
        auto* area = As<TGeometryElement>(elements[i]);
        if (!area)
            continue;
        const int group = area->GetGroup();
        const bool isKatastr = group == FKatastrGroup;
        const bool isParcel = !isKatastr && group == FParcelaGroup;
        const bool isGroup = !isKatastr && !isParcel && group == FSkupinaParcelGroup;
        if (!isKatastr && !isParcel && !isGroup)
            continue;

        int cadastre = FKatastrID > 0 ? FKatastrID : AttributeInteger(*area, FKatastrPropertyName);
        // Only the first area of a known group decides which attribute holds the cadastre. If it
        // gives less than 1 there, the two names are swapped and the value is read again, and the
        // swapped order serves all areas that follow.
        if (first && FKatastrID <= 0 && cadastre < 1) {
            std::swap(FKatastrPropertyName, FKatastrPropertyName1);
            cadastre = AttributeInteger(*area, FKatastrPropertyName);
        }
        first = false;
        // Negative numbers are brought to 0, so an area with -5 ends in the cadastral unit 0.
        cadastre = std::max(cadastre, 0);

        // Created for parcels and groups too, not only for cadastral areas, because the calls
        // below name no cadastral unit and work in the current one.
        TPropertyGeometryElement* target = model->CreateKatastrCislo(cadastre);
        if (!isKatastr) {
            Tgis_SkupinaParcel* parcelGroup =
                FSKPByComment ? model->CreateSkupinaParcelComment(AttributeText(*area, FSkupinaParcelPropertyName))
                              : model->CreateSkupinaParcelCislo(AttributeInteger(*area, FSkupinaParcelPropertyName));
            target = parcelGroup;
        }
        if (isParcel) {
            auto [number, sub] = FParcisPodInOne ? SplitParcelNumber(AttributeText(*area, FParcisPropertyName))
                                                 : std::pair{AttributeInteger(*area, FParcisPropertyName),
                                                             AttributeInteger(*area, FParpodPropertyName)};
            // The value -1 tells that no such attribute is set, apart from a 0 that was read.
            const int former = FKATUZE_KOD_PUVPropertyName.isEmpty()
                                   ? -1
                                   : AttributeInteger(*area, FKATUZE_KOD_PUVPropertyName);
            bool pk = false;
            bool gp = false;
            if (!FPARSKUKNPropertyName.isEmpty()) {
                if (FPARSKUKNasText) {
                    const QString kind = AttributeText(*area, FPARSKUKNPropertyName).toUpper();
                    gp = kind == FGPText.toUpper();
                    // Text that means GP sets both flags, so gp never stands without pk. Both
                    // sides are put in capitals, so the case does not matter.
                    pk = gp || kind == FPKText.toUpper();
                } else {
                    const int d = AttributeInteger(*area, FPARSKUKNPropertyName);
                    // The sign is settled before the parcel is created, because the number
                    // identifies it. With number 12, a value of 4 gives -12 and pk only, 6 gives
                    // -12 with both flags, and 3 leaves 12 with pk. Taking the absolute value
                    // first keeps a number that is already negative from turning positive.
                    if (d == 1 || d == 4 || d == 6)
                        number = -std::abs(number);
                    pk = d > 2;
                    gp = d > 5;
                }
            }
            Tgis_Parcela* parcel = model->CreateParcelaCislo(number, sub, former);
            if (!parcel)
                continue;
            parcel->FPK = pk;
            Tgis_ParcelaCast* part = model->CreateParCast();
            if (!part)
                continue;
            // The part is tied to the parcel group made current for this same area above, so no
            // other group may be created in between.
            part->SetSkupinaParcel(model->GetActualSkupinaParcel());
            if (pk) {
                part->FPKCIS = number;
                part->FPKPOD = sub;
            }
            part->FGP = gp;
            part->FParZar = true;
            if (const QString owner = AttributeText(*area, FVlastnikPropertyName); Given(owner) && owners)
                part->SetMajitel(owners->CreateMajitelCislo(owner));
            if (const QString id = AttributeText(*area, FOLHPropertyName); Given(id) && managers) {
                TGis_OLH* manager = managers->CreateOLH_ID(id);
                part->SetOLH(manager);
                // The title belongs to the manager, not to the part: each area with a title
                // overwrites it, and the last one read remains.
                if (const QString title = AttributeText(*area, FOLH_PR_TITPropertyName); Given(title) && manager)
                    manager->FOLH_PR_TIT = title;
            }
            target = part;
        }
        if (!target)
            continue;
        // Added, not set: several areas may lead to the same cadastral unit or parcel group, and
        // each contributes its shape.
        if (TGeometry* shape = area->GetGeometry())
            target->AddGeometry(shape);
        if (!transfer)
            continue;
        // The rules run after the builder has set its own values, so a rule aimed at the same
        // property has the last word.
        for (int j = 0; j < transfer->Count(); ++j) {
            const TStringElement& item = transfer->GetSElems(j);
            const QString name = TransferItemName(item);
            if (name.compare("DYNAMIC", Qt::CaseInsensitive) == 0)
                target->GetPropertiesAnyway()->SetPropertyByName(item.FValue, AttributeText(*area, item.FValue));
            else
                target->SetPropertyByName(item.FValue, AttributeText(*area, name));
        }
        // Runs after the rules, since they may be what fills the part's value. A parcel at 0 with
        // parts of 500 and 300 comes to 500 and then 800. A part whose value equals the parcel's
        // at that moment adds nothing.
        if (auto* part = As<Tgis_ParcelaCast>(target); part && !FDontSumVym) {
            Tgis_Parcela* parcel = part->GetParcela();
            if (parcel && part->FVymera != parcel->FVymera)
                parcel->FVymera += part->FVymera;
        }
        AddToLayerOnce(FAreasLayer, target);
    }
    // Called once for the finished model rather than for each area; only then is the run reported
    // as done.
    model->UpdateAll();
    FError = 0;
}

} // namespace kib
