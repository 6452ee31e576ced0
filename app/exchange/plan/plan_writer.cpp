/*
 * Runs the export and turns the properties of plan and map elements into attribute values. DoIt
 * starts either the inherited run, whose header, root element and finishing steps are overridden
 * here, or the copying mode. The definitions of the schema serve as shared working storage: a fill
 * method puts a record's values into a definition, and SaveElement then writes its tags around the
 * content, so filling has to come first. Values are checked just before the start tag goes out.
 * Problems reach the protocol script through SetErrorText, while FError separately marks a failed
 * or incomplete export.
 */
#include "app/exchange/plan/plan_writer.h"

#include "app/exchange/xml/xml_escaping.h"
#include "app/gis/forest/forest_model.h"
#include "app/storage/unit/forest_unit.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/safe_file.h"

#include <numbers>

namespace kib {

bool SbiratMZDHospSoub = false;

namespace {

// Swaps the decimal comma for a point, so "12,5" becomes "12.5". The text is taken by value, so
// the caller's copy keeps its comma.
QString Tecka(QString number)
{
    return number.replace(u',', u'.');
}

/// Within one turn, with two decimals.
QString AngleXml(double angle)
{
    constexpr double kTurn = 2 * std::numbers::pi;
    // The remainder is taken without the sign and a negative angle is then counted back from a
    // full turn: -1.5708 leaves 1.5708 and is written as 4.71.
    const double rest = std::fmod(std::abs(angle), kTurn);
    return FloatToFixedStr(angle < 0 ? kTurn - rest : rest, 2, u'.');
}

struct MapProperty {
    QString name;
    bool isAngle = false;
};

/// Most attributes of map objects have a prefix that their properties lack, as in LIN_BARVA.
MapProperty MapPropertyOf(const QString& attribute, const QString& tag, TElement& source)
{
    // The exact names come first because the general rule below would misread them: TXT_UHEL would
    // lose its prefix and end as Angle instead of Direction.
    if (attribute == tag + "_ZNACKA")
        return {"Znacka"};
    if (attribute == tag + "_UHELZN")
        return {"Angle", true};
    if (attribute == "TXT_UHEL")
        return {"Direction", true};
    // A property that bears the attribute's full name wins over the shortened one. PARVYM keeps
    // its name even if the source lacks it, and the caller then skips it.
    if (attribute == "PARVYM" || source.HasPropertyByName(attribute))
        return {attribute};

    // Three letters and the underscore are cut off, so LIN_BARVA is looked up as BARVA, and
    // LIN_DRUH, cut to DRUH, ends as Group. A tag prefix of another length would not fit this
    // rule.
    const QString bare = attribute.mid(4);
    if (bare.startsWith("UHEL"))
        return {"Angle", true};
    return {bare.startsWith("STYL") || bare.startsWith("DRUH") ? "Group" : bare};
}

std::vector<Txs_Attribute*> AttributesOf(TDTDModelElement& definition)
{
    return definition.GetAttributes()->ElementsOf<Txs_Attribute>();
}

} // namespace

KIB_PUBLISH(TExportLHCtoXML, "t_ExpLHC_XML")
{
    p.Field("LesniCelek", &Self::FLesniCelek);
    p.Field("ForestModel", &Self::FForestModel);
    p.Field("VOQ", &Self::FVOQ);
    p.Field("KIB", &Self::FKIB);
    p.Field("ISLH_version", &Self::FISLH_version);
    p.Field("xmlVersion", &Self::FxmlVersion);
    p.Field("LHO", &Self::FLHO);
    p.Field("DontInsertDTDInfo", &Self::FDontInsertDTDInfo);
    p.Field("SkipEmptyOptionalAttributes", &Self::FSkipEmptyOptionalAttributes);
    p.Field("WGS84", &Self::FWGS84);
    p.Field("PARC", &Self::FPARC);
    p.Field("BZLValue", &Self::FBZLValue);
    p.Field("JPValue", &Self::FJPValue);
    p.Field("OPValue", &Self::FOPValue);
    p.Field("Layers", &Self::FLayers);
    p.Field("KBONames", &Self::FKBONames);
    p.Field("KLONames", &Self::FKLONames);
    p.Field("KPONames", &Self::FKPONames);
    p.Field("KTONames", &Self::FKTONames);
    p.Field("KLO_ChangeGroup", &Self::FKLO_ChangeGroup);
    p.Field("KLO_DefaultDruh", &Self::FKLO_DefaultDruh);
    p.Field("KLO_DefaultBarva", &Self::FKLO_DefaultBarva);
    p.Field("KLO_DefaultZnacka", &Self::FKLO_DefaultZnacka);
    p.Field("KZL", &Self::FKZL);
    p.Field("KZL_ETAPA", &Self::FKZL_ETAPA);
    p.Field("LHC_KOD", &Self::FLHC_KOD);
    p.Field("LHC_NAZ", &Self::FLHC_NAZ);
    p.Field("LHP_OD", &Self::FLHP_OD);
    p.Field("LHP_DO", &Self::FLHP_DO);
    p.Field("WorkEntity", &Self::FWorkEntity);
    p.Field("SPI", &Self::FSPI);
    p.Field("SPIKIB", &Self::FSPIKIB);
    p.Field("SPIModel", &Self::FSPIModel);
    p.Field("InsertKLO", &Self::FInsertKLO);
    p.Field("LHCID", &Self::FLHCID);
    // Setting this by name goes through SetErrorText, so the text gets its frame of exclamation
    // marks and the protocol script runs at once.
    p.Property("ErrorText", &Self::FErrorText, &Self::SetErrorText).NotStored();
    p.Field("ProtocolScript", &Self::FProtocolScript);
    p.Field("PRLString", &Self::FPRLString);

    QStringList paths = {"SPIXML", "SourceFileName", "GISDir", "ORGDir"};
    for (const char* block : {"LHC", "KOM", "PRU", "LS", "REV", "LU", "PAR", "SKP", "ZRO", "KAT", "HOP",
                              "VOD", "VRS", "LVS", "PLT"})
        paths << QString("Import%1Script").arg(block);
    // These names have no fields of their own; each reads and writes an entry of paths_, and one
    // that was never set reads as empty. The lambdas hold the name by value because the list is
    // gone when publishing ends.
    for (const QString& name : paths) {
        p.Property(
            name, [name](Self& writer) { return writer.paths_.value(name); },
            [name](Self& writer, const QString& path) { writer.paths_[name] = path; });
    }
    PublishWalk(p);
}

void TExportLHCtoXML::PublishWalk(Publisher<Self>& p)
{
    const std::pair<const char*, const char*> records[] = {
        {"_Oddeleni", "ODD"},  {"_Dilec", "DIL"},     {"_Porost", "POR"},     {"_PorostniSkupina", "PSK"},
        {"_Etaz", "ETZ"},      {"_Zalesneni", "ZAL"}, {"_Drevina", "DRV"},    {"_Poskozeni", "POS"},
        {"_Kategorie", "KAT"}, {"_Bezlesi", "BZL"},   {"_JinyPozemek", "JP"}, {"_Ostatni", "OP"}};
    // The lookup happens when the property is read, so a script sees the record stored under the
    // tag at that moment, not the one from the time of publishing.
    for (const auto& record : records)
        p.Computed(record.first, [record](Self& writer) {
             return writer.records_.value(record.second).Get();
         }).Public();
    // Each lambda keeps its own index, counted up as it is made: ODDString reads position_[0] and
    // PSKString position_[3]. The order of the names must match the levels of SetPosition.
    for (size_t level = 0; const char* name : {"ODDString", "DILString", "PORString", "PSKString"})
        p.Computed(name, [index = level++](Self& writer) { return writer.position_[index]; }).Public();
    p.Property("_LastEntity", &Self::F_LastEntity, &Self::Set_LastEntity).Public();
    p.Computed("LastEntityName", &Self::FLastEntityName).Public();
    p.Method("Calculate_PSK_ZNACKA",
             [](Self&, TPorostniSkupina* group) { return Calculate_PSK_ZNACKA(group); }, {"_PSK"});
}

void TExportLHCtoXML::DoIt()
{
    FError = 0;
    const BusyCursor busy;
    // The map must not change under the walk.
    const ProgressOnlyScope progressOnly;
    try {
        // The schema goes beside the export after it: one that may not be replaced is said before the export
        // is written, so that a new export never stands beside an old schema.
        if (FInsertKLO || !FXSD)
            RequireReplaceable(ChangeFileExt(FFileName, ".dtd"));
        FInsertKLO ? DoInsertKLO() : Inherited::DoIt();
    } catch (const Error&) {
        // The mark is set before the error travels on, so a caller that catches it still finds the
        // export marked as failed.
        FError = 1;
        throw;
    }
}

void TExportLHCtoXML::Finish()
{
    // This branch does not return: a run that was broken off goes on to the same finishing call as
    // a complete one, which is why Abandon has to come before it.
    if (BreakWork()) {
        BreakHeard();
        // The next export of the same writer is a whole one.
        SetBreak(false);
        Abandon();
        PostProtocolLine("Export do souboru " + FFileName + " byl přerušen, soubor zůstal, jak byl.");
    }
    // An export that fails or is broken off leaves the earlier file with its own schema, and no schema of a file
    // that is not there.
    if (FXSD)
        Inherited::Finish();
    else
        FinishWithSchema(ChangeFileExt(FFileName, ".dtd"));
}

void TExportLHCtoXML::SaveHeader()
{
    Inherited::SaveHeader();
    // The replacement is stored in the field, so it also holds for later exports by this writer.
    if (FxmlVersion.isEmpty())
        FxmlVersion = "x";
    // Scripts set both versions; each reaches the file in the form that its markup can hold.
    WriteLnToXML("<?ISLH " + InstructionText(MarkupText(FISLH_version)) + (FLHO && !FKZL ? " LHO" : " LHP") + " $ ?>");

    if (!FXSD) {
        // FDontInsertDTDInfo counts for DATAISLH only; a KZL file names its schema regardless. The
        // reference is a bare file name, plan.dtd for plan.xml, so it resolves beside the export
        // wherever the two are moved together.
        if (FKZL || !FDontInsertDTDInfo)
            WriteLnToXML(
                QString("<!DOCTYPE %1 SYSTEM %2>")
                    .arg(FKZL ? "KZL" : "DATAISLH",
                         SystemLiteral(ExtractFileName(ChangeFileExt(FFileName, ".dtd")), codePage_)));
    } else if (FKZL) {
        WriteLnToXML("<!DOCTYPE KZL>");
    }
    WriteLnToXML("<!-- KIB xml ver." + CommentText(MarkupText(FxmlVersion)) + " -->");
}

// Settles which sources this run uses and has to come before anything that reads FVOQ or FKIB. It
// overwrites both: FVOQ survives only with a forest unit present, and FKIB follows the model
// whatever was set before.
bool TExportLHCtoXML::ChooseSources()
{
    FVOQ = FVOQ && FLesniCelek;
    FKIB = FForestModel != nullptr;
    if (FKIB)
        FForestModel->SetActualLHC(FForestModel->FindElementClass<Tgis_LHC>());
    // The map counts as a source of its own only if it holds an LHC. With VOQ the export goes on
    // even when the model has none.
    if (!FVOQ && !(FKIB && FForestModel->GetActualLHC())) {
        ReportIncomplete("No VOQ or KIB source");
        return false;
    }
    if (!FKIB)
        SetErrorText("- KIB");
    if (FVOQ)
        return true;

    SetErrorText("- VOQ");
    // Without VOQ the numbers of the map's groups alone tell stands from land, so the limits are
    // needed here and zeros get defaults. A default can clash with a limit that was given: BZL 600
    // with JP left at 0 gives 600 and 500, and the export is refused. Equal limits pass.
    FBZLValue = FBZLValue == 0 ? 100 : FBZLValue;
    FJPValue = FJPValue == 0 ? 500 : FJPValue;
    FOPValue = FOPValue == 0 ? 900 : FOPValue;
    if (FBZLValue <= FJPValue && FJPValue <= FOPValue)
        return true;
    FError = 1;
    ShowMessage(
        QString("chybně definovaná mez BZL %1 JP %2 OP %3").arg(FBZLValue).arg(FJPValue).arg(FOPValue));
    return false;
}

void TExportLHCtoXML::SaveRootElement()
{
    if (!ChooseSources())
        return;
    TDTDModelElement* root = GetDTD()->FRootElement;
    if (!root)
        return ReportIncomplete("No DTD");
    // The walk below is built for this root. With another one the content is not written, and the
    // export is marked as incomplete.
    if (root->GetName() != "DATAISLH")
        return ReportIncomplete(" X Root Element is not DATAISLH!");

    const ProgressScope progress(*this, FVOQ ? "Export LHC do XML" : "Export LHC do XML bez VOQu", 0);
    SaveElement(root, [this] { SaveLHC(); });
}

// Keeps the latest problem only, so the protocol script, run for each one, is the place where they
// can be gathered. FError stays untouched: a remark such as a missing KIB does not make the export
// incomplete.
void TExportLHCtoXML::SetErrorText(const QString& problem)
{
    FErrorText = " ! " + problem + " !";
    RunScript(FProtocolScript);
}

void TExportLHCtoXML::ReportIncomplete(const QString& problem)
{
    FError = 1;
    SetErrorText(problem);
}

void TExportLHCtoXML::RunScript(const QString& file)
{
    if (!file.isEmpty())
        Send(New<TZarnoTextMessage>(tm_Run, this, nullptr, file));
}

// Answers false for an unknown parent too, so callers can ask about elements that the loaded
// schema may not have.
bool TExportLHCtoXML::Declares(const QString& parent, const QString& child)
{
    const TDTDModelElement* definition = Definition(parent);
    return definition && definition->DTDElementExists(child);
}

// The definition's values must be in place before the call, since the start tag is written before
// the content runs. A null definition drops the content along with the tags.
void TExportLHCtoXML::SaveElement(TDTDModelElement* definition, const std::function<void()>& content)
{
    if (!definition)
        return;
    SaveDTDElementSTART(definition);
    // An element that is declared empty has been closed already.
    if (content && !definition->Empty())
        content();
    SaveDTDElementEND(definition);
}

void TExportLHCtoXML::SaveDTDElementSTART(TDTDModelElement* definition)
{
    if (!definition)
        return;
    Txs_Attributes& attributes = *definition->GetAttributes();
    Txs_Attribute* area = attributes.GetAttributeByName("SCHU_KOD");
    // The code of a protected area is left out when empty, and from then on comes last.
    const Owned<Txs_Attribute> leftOut(area && area->FValue.isEmpty() ? area : nullptr);
    if (leftOut)
        attributes.RemoveElement(leftOut);
    // The check has to stand between the removal and the writing: an empty SCHU_KOD is then not
    // reported, and the cleaned values and skip marks are ready for the inherited method.
    CheckDTDElement(*definition);
    Inherited::SaveDTDElementSTART(definition);
    attributes.AddElement(leftOut);
}

void TExportLHCtoXML::CheckDTDElement(TDTDModelElement& definition)
{
    for (Txs_Attribute* attribute : AttributesOf(definition)) {
        // A control character of a note would make the whole file one that no reader takes.
        if (const qsizetype removed = RemoveCharactersXmlCannotHold(attribute->FValue)) {
            SetErrorText(
                QString(
                    "Hodnota %3 prvku %2 %1 měla znaky, které XML nepřipouští (%4), a byla zapsána bez nich")
                    .arg(FPRLString, definition.GetName(), attribute->GetName(), QString::number(removed)));
        }
        QString reasons;
        // The restriction is tested on the unescaped text, in which an escaped ampersand is one
        // character again, and after the cleaning above, so the verdict fits what is written.
        const bool passes = attribute->CheckRestriction(XMLToStr(attribute->FValue), reasons);
        // Assigned on every pass, so a mark from the previous record cannot linger. An optional
        // blank value that fails is skipped silently if the option is on; a required one is
        // reported below and keeps its place. A report does not stop the export.
        attribute->FSkipMe = !passes && FSkipEmptyOptionalAttributes && !attribute->Frequired &&
                             attribute->FValue.trimmed().isEmpty();
        if (!passes && !attribute->FSkipMe) {
            SetErrorText(
                QString("Atrib Err %1 element %2 %3=\"%4\" %5")
                    .arg(FPRLString, definition.GetName(), attribute->GetName(), attribute->FValue, reasons));
        }
    }
}

void TExportLHCtoXML::FillElementAttributes(TDTDModelElement* definition, TElement* source)
{
    if (!definition || !source)
        return;
    // Nothing is cleared beforehand, so a definition can be filled from several sources in turn;
    // values of an earlier record also remain where this source has no such property.
    for (Txs_Attribute* attribute : AttributesOf(*definition)) {
        const QString name = attribute->GetName();
        // For an attribute ODD the property ODD_xml is tried first, and ODD itself only if there
        // is none.
        const PropertyInfo* twin = source->Class().FindProperty(QString(name + "_xml"));
        if (!twin && !source->HasPropertyByName(name))
            continue;
        const Value value = twin ? twin->Get(*source) : source->GetPropertyByName(name);
        QString text = value.ToText();
        if (name == "PSK")
            text.remove(u' ');
        // The type decides, not the look of the text: a float 12,5 becomes 12.5, while a string
        // "12,5" keeps its comma and is escaped.
        attribute->FValue = value.GetType() == Value::Type::Float ? Tecka(text) : StrToXML(text);
    }
}

void TExportLHCtoXML::FillGElementAttributes(TDTDModelElement* definition, TElement* source)
{
    if (!definition || !source)
        return;
    // One definition serves all objects of a layer, so without this an object would inherit values
    // that only its predecessor had.
    definition->ClearAttributes();
    for (Txs_Attribute* attribute : AttributesOf(*definition)) {
        // The layer's name does not come from the object, so Set_LastEntity must have run for the
        // layer before its objects are filled.
        if (attribute->GetName() == "L_") {
            attribute->FValue = StrToXML(FLastEntityName);
            continue;
        }
        const MapProperty property = MapPropertyOf(attribute->GetName(), definition->GetName(), *source);
        if (!source->HasPropertyByName(property.name))
            continue;
        const Value value = source->GetPropertyByName(property.name);
        const QString text = property.isAngle ? AngleXml(value.ToFloat()) : StrToXML(value.ToText());
        attribute->FValue = property.name == "PARVYM" ? Tecka(text) : text;
    }
}

} // namespace kib
