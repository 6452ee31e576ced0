#include "app/exchange/plan/plan_reader.h"

#include "app/exchange/plan/table_import.h"
#include "app/exchange/xml/xml_escaping.h"
#include "app/gis/cadastre/parcel_model.h"
#include "app/gis/forest/forest_model.h"
#include "app/storage/unit/forest_unit.h"
#include "geo/space/area_element.h"
#include "kernel/reflection/publisher.h"
#include "kernel/sorting/sorted_entity.h"
#include "kernel/values/list_elements.h"
#include "platform/core/mapped_file.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/safe_file.h"
#include "platform/core/scoped_value.h"

#include <QScopeGuard>

namespace kib {

KIB_ENUM(TGeometryStatus, "gsNil", "gsArea", "gsLine", "gsPoint", "gsText")
KIB_ENUM(TAreaStatus, "asNil", "asMain", "asHole")

namespace {

/// The user broke the reading off.
struct ReadBroken {};

constexpr qsizetype kProgressStep = 1 << 18;

QLatin1StringView Latin1(std::string_view text)
{
    return {text.data(), qsizetype(text.size())};
}

/// Lets a script stand in for the file: the list is named by the tag, and holds its attributes.
template <class Use>
void WithTag(TStringListElement* list, Use use)
{
    if (!list)
        return;
    QString text = "<" + list->GetName();
    for (const TStringElement* attribute : list->ElementsOf<TStringElement>())
        text += " " + attribute->GetName() + "=\"" + EscapeXml(attribute->FValue) + "\"";
    XmlScanner scanner = XmlScanner::FromText(QString(text + "/>"));
    scanner.Next();
    use(PlanTag(scanner));
}

} // namespace

KIB_PUBLISH(TLHC_XMLLoader, "t_LHC_XMLLoader")
{
    const auto kindMap = [&p](const char* name, Ref<TEntity> Self::*map) {
        p.Property(name, map, [map](Self& reader, TEntity* kinds) {
            if (reader.*map != kinds)
                reader.ExchangeFieldElement(reader.*map, kinds);
        });
    };
    const auto target = [&p](const char* name, TGeometryStatus status) {
        p.Computed(name, [status](Self& reader) -> TElement* {
             return reader.FGeometryStatus == status ? reader.target_.Get() : nullptr;
         }).Public();
    };

    p.Field("XMLSize", &Self::FXMLSize);
    p.Field("Layers", &Self::FLayers);
    p.Field("LHCModel", &Self::FLHCModel);
    p.Field("ParcelModel", &Self::FParcelModel);
    p.Field("PILModel", &Self::FPILModel);
    p.Property("LesniCelek", &Self::FLesniCelek, &Self::SetLesniCelek).NotStored();
    p.Command("PripravLesniCelekZAdresare", &Self::PripravLesniCelekZAdresare);
    p.Command("PripravLesniCelek", [](Self& reader, bool) { reader.PripravLesniCelekZAdresare({}); });
    p.Command("UkonciLesniCelek", [](Self& reader, bool) { reader.UkonciLesniCelek(); });
    kindMap("ARE_Druhy_L", &Self::FARE_Druhy_L);
    kindMap("LIN_Druhy_L", &Self::FLIN_Druhy_L);
    kindMap("PNT_Druhy_L", &Self::FPNT_Druhy_L);
    kindMap("TXT_Druhy_L", &Self::FTXT_Druhy_L);
    p.Field("NewFormat", &Self::FNewFormat);
    p.Field("Format2013", &Self::FFormat2013);
    p.Field("IgnoreL_", &Self::FIgnoreL_);
    p.Field("PAR", &Self::FPAR);
    p.Field("G_DIL", &Self::FG_DIL);
    p.Field("Test", &Self::FTest);
    p.Field("TestElement", &Self::FTestElement);
    p.Field("TestLayer", &Self::FTestLayer);
    p.Field("TestType", &Self::FTestType);
    p.Field("utf8", &Self::Futf8);
    p.Field("Skip", &Self::FSkip);
    p.Property(
        "TempDirectory", [](Self& reader) { return WithTrailingSeparator(reader.FTempDirectory); },
        &Self::FTempDirectory);
    p.Field("PerPartes", &Self::FPerPartes);
    p.Field("AreaEntity", &Self::FAreaEntity);
    p.Field("Kzl", &Self::FKzl);

    p.Computed("GeometryStatus", &Self::FGeometryStatus).Public();
    p.Computed("AreaStatus", &Self::FAreaStatus).Public();
    target("Actual_Area", gsArea);
    target("Actual_Line", gsLine);
    target("Actual_Point", gsPoint);
    target("Actual_Text", gsText);
    p.Computed("Actual_GArea", &Self::FActual_GArea).Public();
    p.Computed("Actual_Hole", &Self::FActual_Hole).Public();
    p.Computed("Actual_GLine", &Self::FActual_GLine).Public();
    for (const char* tag : {"HOS", "IK", "VS", "KIL", "IP"})
        p.Computed(QString("Actual_%1").arg(tag), [tag](Self& reader) {
             return reader.inventory_.Last(tag);
         }).Public();
    p.Computed("DilecBYPorost", &Self::FDilecBYPorost).Public();
    p.Computed("LHC_KOD", &Self::FLHC_KOD).Public();
    p.Computed("UnitFound", [](Self& reader) { return !reader.FLHC_KOD.isEmpty(); }).Public();
    p.Computed("SkipElements", [](Self& reader) { return reader.FSkipElements.Get(); }).Public();

    p.Method("UpdateLayers", &Self::UpdateLayers);
    p.Method("UpdatePSKByWorkLevel", &Self::UpdatePSKByWorkLevel);
    p.Method("FindDetLines", &Self::FindDetLines);
    PublishHandlers(p);
}

void TLHC_XMLLoader::PublishHandlers(Publisher<Self>& p)
{
    const auto publish = [&p](const char* name, std::function<void(Self&, const PlanTag&)> load) {
        const auto method = [load](Self& reader, TStringListElement* element) {
            WithTag(element, [&](const PlanTag& tag) { load(reader, tag); });
        };
        p.Method(name, method, {"Element"});
    };
    publish("ProcessElement", &Self::ProcessElement);
    publish("Load_Test", &Self::Load_Test);
    for (const Handler& handler : Handlers()) {
        if (handler.method)
            publish(handler.method,
                    [&handler](Self& reader, const PlanTag& tag) { reader.Handle(handler, tag); });
    }
    const auto loadParcel = [](Self& reader, TStringListElement* element, int type) {
        WithTag(element, [&](const PlanTag& tag) { reader.LoadParcelPart(tag, type); });
    };
    p.Method("Load_PAR", loadParcel, {"Element", "Typ"});
}

std::span<const TLHC_XMLLoader::Handler> TLHC_XMLLoader::Handlers()
{
    static constexpr Handler handlers[] = {
        {"LHC", "Load_LHC", &Self::Load_LHC},
        {"ODD", "Load_ODD", &Self::Load_ODD},
        {"DIL", "Load_DIL", &Self::Load_DIL},
        {"POR", "Load_POR", &Self::Load_POR},
        {"KAT", "Load_KAT", nullptr},
        {"PSK", "Load_PSK", &Self::Load_PSK},
        {"ETZ", "Load_ETZ", &Self::Load_ETZ},
        {"ZAL", "Load_ZAL", nullptr},
        {"DRV", "Load_DRV", nullptr},
        {"POS", "Load_POS", nullptr},
        {"BZL", "Load_BZL", &Self::Load_PSK},
        {"JP", "Load_JP", &Self::Load_PSK},
        {"OST", "Load_OST", &Self::Load_PSK},
        {"OP", "Load_OP", &Self::Load_PSK},

        {"KLO", "Load_KLO", &Self::Load_KLO},
        {"KBO", "Load_KBO", &Self::Load_KBO},
        {"KPO", "Load_KPO", &Self::Load_KPO},
        {"KTO", "Load_KTO", &Self::Load_KTO},
        {"CES", "Load_CES", &Self::Load_CES},

        {"P_KN_LHP", nullptr, &Self::Load_PAR},
        {"P_KN_0", nullptr, &Self::Load_PAR},
        {"P_KN_MIMOLHP", nullptr, &Self::Load_PAR},
        {"B_KN_", "Load_PAR_B", &Self::Load_PAR_B},
        {"L_KN_KAT", "Load_L_KN_KAT", &Self::Load_L_KN_KAT},

        {"HOS", "Load_HOS", &Self::LoadInventoryRecord},
        {"TLT", "Load_TLT", &Self::LoadInventoryRecord},
        {"DRH", "Load_DRH", &Self::LoadInventoryRecord},
        {"IK", "Load_IK", &Self::LoadInventoryRecord},
        {"VS", "Load_VS", &Self::LoadInventoryRecord},
        {"KIL", "Load_KIL", &Self::LoadInventoryRecord},
        {"KIP", "Load_KIP", &Self::LoadInventoryRecord},
        {"IP", "Load_IP", &Self::LoadInventoryRecord},
        {"VZ", "Load_VZ", &Self::LoadInventoryRecord},
        {"PNO", "Load_PNO", &Self::LoadInventoryRecord},

        {"P", "Load_P", &Self::Load_P},
        {"L", "Load_L", &Self::Load_L},
        {"B", "Load_B", &Self::Load_B},
        {"KZL", "Load_KZL", &Self::Load_KZL},
    };
    return handlers;
}

const TLHC_XMLLoader::Handler* TLHC_XMLLoader::HandlerOf(std::string_view tag)
{
    static const auto index = [] {
        std::unordered_map<std::string_view, const Handler*> byTag;
        for (const Handler& handler : Handlers())
            byTag.emplace(handler.tag, &handler);
        return byTag;
    }();
    const bool isCadastralPoint = Latin1(tag).startsWith(QLatin1StringView("B_KN_"), Qt::CaseInsensitive);
    const auto found = index.find(isCadastralPoint ? "B_KN_" : tag);
    return found == index.end() ? nullptr : found->second;
}

TLHC_XMLLoader::TLHC_XMLLoader(QString fileName) : TZarnoLoader(std::move(fileName)) {}

TLHC_XMLLoader::~TLHC_XMLLoader() = default;

void TLHC_XMLLoader::Destroy()
{
    tables_.reset();
    ReleasePlan();
    Inherited::Destroy();
}

void TLHC_XMLLoader::SetLesniCelek(TLesniCelek* unit)
{
    tables_.reset();
    ReleasePlan();
    if (FLesniCelek != unit && Contains(FLesniCelek))
        FreeElement(FLesniCelek);
    FLesniCelek = unit;
    replacesPlan_ = false;
    tablesWritten_ = false;
}

void TLHC_XMLLoader::PripravLesniCelekZAdresare(const QString& folder)
{
    SetLesniCelek(nullptr);
    try {
        keepsPlan_ = KeepPlanForImport(folder);
    } catch (const FileError& failure) {
        // With no unit attached, the import says that the plan cannot be written.
        return ShowMessage(failure.Text());
    }
    if (!keepsPlan_)
        return;
    FLesniCelek = As<TLesniCelek>(Adopt(OpenUnitForImport(folder)));
    replacesPlan_ = true;
    if (!FLesniCelek)
        ReleasePlan();
}

void TLHC_XMLLoader::ReleasePlan()
{
    if (std::exchange(keepsPlan_, false) && !commitTried_)
        ReleasePlanOfImport();
    commitTried_ = false;
}

void TLHC_XMLLoader::CommitTables()
{
    if (!tables_)
        return;
    commitTried_ = true;
    std::exchange(tables_, nullptr)->Commit();
    replacesPlan_ = false;
    tablesWritten_ = true;
}

void TLHC_XMLLoader::UkonciLesniCelek()
{
    if (!FLesniCelek)
        return;
    const QScopeGuard freeUnit([this] {
        kib::Free(FLesniCelek);
        ReleasePlan();
    });
    CommitTables();
    if (tablesWritten_)
        FinishImportedUnit(*FLesniCelek);
}

void TLHC_XMLLoader::DoIt()
{
    if (FFileName.isEmpty() || FFileName == "0")
        return;
    FError = 1;
    if (!FileExists(FFileName))
        return ShowMessage("Soubor " + FFileName + " neexistuje");
    try {
        Read();
        FError = 0;
        NoteMapOfImport(FLHCModel ? static_cast<TElement*>(FLHCModel) : FLayers);
    } catch (const ReadBroken&) {
        BreakHeard();
        // The next reading of the same reader is a whole one.
        SetBreak(false);
        PostProtocolLine("Načítání souboru " + FFileName + " bylo přerušeno, plán zůstal, jak byl.");
    } catch (const XmlError& damage) {
        ShowError("Soubor " + FFileName + " je poškozen a nebyl načten.\r\n" + damage.Text());
    } catch (const Error& failure) {
        ShowError("Soubor " + FFileName + " nebyl načten.\r\n" + failure.Text());
    } catch (const std::bad_alloc& shortage) {
        ShowError("Soubor " + FFileName + " nebyl načten.\r\n" + ErrorText(shortage));
    }
}

void TLHC_XMLLoader::Read()
{
    // Read in place: an exchange file may be larger than the memory that is free.
    const MappedFile file(FFileName);
    const ScopedValue content(content_, file.Bytes());
    FXMLSize = int(std::min<qsizetype>(content_.size(), std::numeric_limits<int>::max()));
    FDilecBYPorost = false;
    FSkipElements = New<TSortedEntity>();
    for (const QString& name : FSkip.split(u',', Qt::SkipEmptyParts))
        FSkipElements->AddNamed<TOwnerElement>(name.trimmed());

    const BusyCursor busy;
    // Half a plan must not be drawn, edited or saved.
    const ProgressOnlyScope progressOnly;
    // The map is read into layers that have been emptied for it, so it cannot be broken off; the checks and
    // the tables, which are written only at the end, can.
    const bool wasHigh = Has(st_HighActivity);
    SetHighActivity(wasHigh || FLayers);
    const QScopeGuard restoreActivity([this, wasHigh] { SetHighActivity(wasHigh); });
    const ProgressScope progress(*this, "Načítání modelu ze souboru " + FFileName, GetGaugeMax());
    const QScopeGuard rollBack([this] { tables_.reset(); });
    // What another program cuts off while the file is read reads as zeros, which the plan must not take.
    const auto whole = [&file] {
        if (file.Truncated())
            throw FileError("Jiný program soubor během čtení zkrátil.");
    };
    try {
        LoadInfo();
        LoadAll();
    } catch (const XmlError&) {
        whole();
        throw;
    }
    whole();
    CommitTables();
    UpdateLayers();
}

void TLHC_XMLLoader::LoadInfo()
{
    XmlScanner scanner(content_, XmlScanner::Syntax::Strict);
    // The map's compartments are read before the tables' are: a number that the tables refuse is refused
    // here, before anything of the file is made.
    const bool compartments = FLHCModel && !FTest;
    for (XmlToken token = scanner.Next(); token != XmlToken::End; token = scanner.Next()) {
        if (token != XmlToken::StartTag)
            continue;
        if (scanner.Name() == "B") {
            PlanTag(scanner).Vertex();
        } else if (compartments && scanner.Name() == "ODD") {
            if (const PlanTag tag(scanner); !IsSkipped(tag))
                RequirePositiveCompartment(tag.Integer("ODD"));
        }
    }
    Futf8 = scanner.IsUtf8();
}

void TLHC_XMLLoader::LoadAll()
{
    XmlScanner scanner(content_, XmlScanner::Syntax::Strict);
    qsizetype reported = 0;
    for (XmlToken token = scanner.Next(); token != XmlToken::End; token = scanner.Next()) {
        if (token == XmlToken::StartTag)
            ProcessElement(PlanTag(scanner));
        else if (token == XmlToken::EndTag)
            LeaveElement(scanner);

        if (scanner.Position() - reported >= kProgressStep) {
            reported = scanner.Position();
            SetProgress(int(reported));
            SetProgressText(QString("%1 bytů z celkových %2").arg(reported).arg(FXMLSize));
            LetMessagesRun();
            if (BreakWork() && !Has(st_HighActivity))
                throw ReadBroken{};
        }
    }
}

void TLHC_XMLLoader::Fail(const QString& reason) const
{
    throw XmlError(reason);
}

void TLHC_XMLLoader::ProcessElement(const PlanTag& tag)
{
    if (FTest) {
        if (Latin1(tag.Name()) == FTestElement)
            return Load_Test(tag);
        if (tag.Name() != "P" && tag.Name() != "L" && tag.Name() != "B")
            return;
    } else if (IsSkipped(tag)) {
        if (tables_)
            tables_->Skip(tag);
        return EndGeometry();
    }
    if (const Handler* handler = HandlerOf(tag.Name()))
        Handle(*handler, tag);
}

void TLHC_XMLLoader::Handle(const Handler& handler, const PlanTag& tag)
{
    if (FLesniCelek && !tables_ && tag.Name() == "LHC") {
        using enum TableImport::OldPlan;
        tables_ = std::make_unique<TableImport>(*FLesniCelek, replacesPlan_ ? Replace : Keep);
    }
    if (tables_)
        tables_->Add(tag);
    if (handler.load)
        (this->*handler.load)(tag);
}

void TLHC_XMLLoader::LeaveElement(const XmlScanner& scanner)
{
    if (scanner.Depth() < targetDepth_)
        EndGeometry();
    if (scanner.Name() == "L")
        FActual_GLine = nullptr;
    else if (scanner.Name() == "PSK")
        lastGroup_ = nullptr;
}

bool TLHC_XMLLoader::IsSkipped(const PlanTag& tag) const
{
    return FSkipElements && !FSkipElements->NoElements() &&
           FSkipElements->FindElementName(Latin1(tag.Name()));
}

} // namespace kib
