/*
 * Lists parcels with the forest units that lie on them, in a workbook or, for one layout, an HTML
 * table. DoIt checks the inputs, merges forest and parcel lines into one quad tree and runs one of
 * three passes: land-use sheets, cadastral areas, or forest compartments. For a parcel or stand,
 * areas are rebuilt from the tree's lines, and an area's reference point decides which stand group
 * and parcel it belongs to. The workbook writers share sheet_ and the 1-based FLastRow, the next
 * row to fill. The output is saved at the end, also after an exception.
 */
#include "app/geomtools/parcels/parcel_list.h"

#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/cleaning/duplicates.h"
#include "app/geomtools/models/unit_geometry.h"
#include "app/geomtools/search/line_extractor.h"
#include "app/gis/cadastre/cadastral_unit.h"
#include "app/gis/cadastre/parcel.h"
#include "app/gis/cadastre/parcel_group.h"
#include "app/gis/cadastre/parcel_model.h"
#include "app/gis/cadastre/parcel_numbers.h"
#include "app/gis/cadastre/parcel_part.h"
#include "app/gis/forest/divisions.h"
#include "app/gis/forest/forest_model.h"
#include "app/gis/forest/stands.h"
#include "app/shell/interaction/forest_model_selector.h"
#include "app/shell/interaction/parcel_model_selector.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "geo/space/quad_tree.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/czech_letters.h"
#include "kernel/text/string_utils.h"
#include "kernel/world.h"
#include "platform/core/code_page.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/safe_file.h"
#include "platform/workbook/formula_text.h"
#include "platform/workbook/workbook_files.h"

#include <algorithm>

namespace kib {

namespace {

/// The names of a comma-separated list.
QStringList SplitNames(const QString& list)
{
    // Headers and rows both split their property lists here, which keeps names and values in the
    // same columns. Blank entries vanish: " a, ,b" gives "a" and "b".
    QStringList names;
    for (const QString& name : list.split(u',', Qt::SkipEmptyParts))
        if (const QString trimmed = name.trimmed(); !trimmed.isEmpty())
            names << trimmed;
    return names;
}

/// A text that came from elsewhere, so that the page shows it as it is.
QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

/// A property read as text, with DOS Czech converted where it is recognised as such.
QString PropertyText(TElement& element, const QString& name)
{
    const QString text = element.GetPropertyByName(name).ToText();
    // The recognition works on bytes, so the text is first turned into its Windows-1250 bytes.
    // When they are not DOS Czech the original text is returned rather than the round trip, so
    // characters outside that code page are kept.
    const QByteArray bytes = ToWindows1250(text);
    if (!cp_Is852(bytes))
        return text;
    return FromWindows1250(cp852ToWin(bytes));
}

/// By number and sub-number, whatever the order of the model.
void SortByNumber(std::vector<Tgis_Parcela*>& parcels)
{
    // Only the vector of pointers is sorted; the model keeps its own order. The sub-number decides
    // between equal numbers: 12/1, 12/3, 15/0. Numbers are compared with their sign, so negative
    // ones come first.
    std::stable_sort(parcels.begin(), parcels.end(), [](const Tgis_Parcela* a, const Tgis_Parcela* b) {
        return std::pair(a->GetCislo(), a->GetPARPOD()) < std::pair(b->GetCislo(), b->GetPARPOD());
    });
}

/// The 4-decimal value in the shortest general form, with the decimal comma.
QString Rounded4(double value)
{
    // For example 0.12346 becomes 1234.6, is rounded to 1235 and comes out as 0.1235.
    return FloatToStr(std::round(value * 10000) / 10000);
}

} // namespace

KIB_PUBLISH(TSoupisParcel, "t_SoupisParcel")
{
    p.Field("ByPAR", &Self::FByPAR);
    p.Field("BySKP", &Self::FBySKP);
    p.Field("ByPSK", &Self::FByPSK);
    p.Field("ForestModel", &Self::FForestModel);
    p.Field("ParcelModel", &Self::FParcelModel);
    p.Field("DETLines", &Self::FDETLines);
    p.Field("DETAreas", &Self::FDETAreas);
    p.Field("PARLines", &Self::FPARLines);
    p.Property("ValidSKP", &Self::GetValidSKP, &Self::SetValidSKP);
    p.Field("VlastnikPropertyName", &Self::FVlastnikPropertyName);
    p.Field("VlastnikCisloPropertyName", &Self::FVlastnikCisloPropertyName);
    p.Field("LHCName", &Self::FLHCName);
    p.Field("LHO", &Self::FLHO);
    p.Field("DynamicProps", &Self::FDynamicProps);
    p.Field("PARDynamicProps", &Self::FPARDynamicProps);
    p.Field("MinODD", &Self::FMinODD);
    p.Field("MaxOdd", &Self::FMaxOdd);
    p.Field("Tolerance", &Self::FTolerance);
    p.Field("HTML", &Self::FHTML);
    p.Field("FileName", &Self::FFileName);
    p.Field("WorkbookFileName", &Self::FWorkbookFileName);
    p.Field("FilterSKP", &Self::FFilterSKP);
    p.Field("PRLBySKP", &Self::FPRLBySKP);
    p.Field("AutoValidSKP", &Self::FAutoValidSKP);
    p.Field("FilterElementForPARZARne", &Self::FFilterElementForPARZARne);
    p.Field("Test", &Self::FTest);
    p.Field("MaxPRLRowChars", &Self::FMaxPRLRowChars);
    p.Field("PUPFLne", &Self::FPUPFLne);
    p.Field("Kultury", &Self::FKultury);
    p.Field("Obce", &Self::FObce);
    p.Field("PRLPorost", &Self::FPRLPorost);
    p.Field("SKPComment", &Self::FSKPComment);
    p.Field("PoznamkaPropertyName", &Self::FPoznamkaPropertyName);
    p.Field("Druh_BzlPropertyName", &Self::FDruh_BzlPropertyName);
    p.Field("LastRow", &Self::FLastRow).Public();
    p.Field("LevelQT", &Self::FLevelQT).Public();
    p.Computed("FMSelector", &Self::GetFMSelector).Public();
    p.Computed("PMSelector", &Self::GetPMSelector).Public();
    p.Computed("Lines", &Self::GetLines).Public();
    // Empty until a run has put its file on disk: DoIt clears it at the start and sets it after
    // the write.
    p.Computed("Written", [](Self& tool) { return tool.written_; }).Public();
    p.Method("PrepareQTree", &Self::PrepareQTree);
    p.Method("FIndValidSKP", &Self::FIndValidSKP);
}

TSoupisParcel::TSoupisParcel() : FFileName(QStringLiteral("c:\\Dokumenty\\XML\\Soupis.htm")) {}

void TSoupisParcel::SetValidSKP(TEntity* groups)
{
    // The entity joins the tool's own elements only when it is not there yet, so one that was made
    // with AddNamed can be passed in as well.
    FValidSKP = groups;
    if (groups && !Contains(groups))
        AddElement(groups);
}

// The selector is made at first use and kept, but its model is set anew on each call, so a change
// of FForestModel takes effect at the next lookup. Both classes are the stand group, the type that
// StandGroupAt casts the found frame to.
TForestModelSelector* TSoupisParcel::GetFMSelector()
{
    if (!FFMSelector) {
        FFMSelector = Add<TForestModelSelector>();
        FFMSelector->FFrameClass = &Tgis_PorostniSkupina::StaticClass();
        FFMSelector->FReferenceFrameClass = &Tgis_PorostniSkupina::StaticClass();
    }
    // The models that the tool was given; the world's own only when it was given none.
    if (FForestModel)
        FFMSelector->FForestModel = FForestModel;
    else
        FFMSelector->FindInput(this);
    return FFMSelector;
}

// Built and refreshed in the same way as the forest selector. FindParcely sets a point on it, runs
// it, and then reads the parcel and parcel part it found.
TParcelModelSelector* TSoupisParcel::GetPMSelector()
{
    if (!FPMSelector) {
        FPMSelector = Add<TParcelModelSelector>();
        FPMSelector->FSelectByParcely = true;
    }
    if (FParcelModel)
        FPMSelector->FParcelModel = FParcelModel;
    else
        FPMSelector->FindInput(this);
    return FPMSelector;
}

TPolyLineString* TSoupisParcel::GetLines()
{
    if (!FLines)
        FLines = AddNamed<TPolyLineString>(QStringLiteral("Lines"));
    return FLines;
}

// Stops at the first failed check, after telling the user. The parcel model is needed for the list
// by areas and for the land-use sheets, the forest model only when the list does not go by areas.
// With FByPAR a missing forest model passes, because the selector then looks for one itself.
bool TSoupisParcel::CheckInputs()
{
    const auto empty = [](const TEntity* entity) { return !entity || entity->NoElements(); };
    const QString noParcels = QStringLiteral("Model parcel neni definován nebo neobsahuje katastry!");
    if (FByPAR) {
        if (empty(FParcelModel.Get())) {
            ShowMessage(noParcels);
            return false;
        }
    } else {
        if (empty(FForestModel.Get())) {
            ShowMessage(QStringLiteral("Model LHC neni definován nebo je poněkud prázdný!"));
            return false;
        }
        if (FKultury && empty(FParcelModel.Get())) {
            ShowMessage(noParcels);
            return false;
        }
    }
    if (empty(FDETLines.Get())) {
        ShowMessage(QStringLiteral("Vrstva Linií DETailu není definována nebo je prázdná!"));
        return false;
    }
    if (empty(FPARLines.Get())) {
        ShowMessage(QStringLiteral("Vrstva Linií PARcel není definována nebo je prázdná!"));
        return false;
    }
    // The HTML form exists for the list by areas and parcels only; another layout has nowhere to go there.
    if (FHTML && (FKultury || FBySKP || !FByPAR)) {
        ShowMessage(QStringLiteral("Do HTML lze zapsat jen soupis podle katastrů a parcel!"));
        return false;
    }
    if (!FHTML && FWorkbookFileName.isEmpty()) {
        ShowMessage(QStringLiteral("Není zadán soubor sešitu pro soupis parcel!"));
        return false;
    }
    return true;
}

void TSoupisParcel::DoIt()
{
    // Cleared before the checks, so a refused run does not go on naming the file of the run
    // before.
    written_.clear();
    if (!CheckInputs())
        return;
    // The valid groups are collected before any output is begun, so a run that finds none ends
    // without a file.
    if (FByPAR && FAutoValidSKP) {
        if (!FDETAreas || FDETAreas->NoElements()) {
            ShowMessage(QStringLiteral("Vrstva ARE_DET pro filtrování SKP není definována nebo je prázdná!"));
            return;
        }
        if (!FIndValidSKP()) {
            ShowMessage(QStringLiteral("Nelze nalézt žádné validní SKP ... zkuste propojení PAR a DET!"));
            return;
        }
    }
    int last = 0;
    if (FByPAR) {
        last = FParcelModel->GetLastIndex();
    } else {
        // The compartments must be collected first, since the progress range is taken from their
        // count.
        PrepareODDs();
        last = int(odds_.size()) - 1;
    }
    const ProgressScope progress(*this,
                                 FByPAR ? QStringLiteral("Soupis Parcel do Excelu podle Parcel")
                                        : QStringLiteral("Soupis Parcel do Excelu podle Oddeleni"),
                                 last);
    LetMessagesRun();
    // Each layout looks up its lines in the tree built here, so it has to exist before the first
    // parcel or stand is processed. Without it AreasIn returns nothing and no forest unit would be
    // found.
    PrepareQTree();

    if (FHTML) {
        html_.emplace();
        WriteHtmlHead();
    } else {
        SetProgressText(QStringLiteral("Inicializace Excelu ..."));
        book_ = std::make_unique<Workbook>();
        // StartKulturySheet takes a sheet still called "Kultury" for the unused first one and
        // renames it, so the name here and the name tested there must stay equal.
        sheet_ = &book_->AddSheet(FKultury ? QStringLiteral("Kultury") : QStringLiteral("Soupis parcel"));
    }
    if (FByPAR) {
        FParcelModel->Sort();
        LetMessagesRun();
        // The list by areas starts in row 1 here; the list by compartments and the land-use sheets
        // set their first row themselves.
        FLastRow = 1;
    }

    // Shared by the normal end and the exception path. The result is named only after the file has
    // been written, so a failed write leaves written_ empty. HTML goes out as Windows-1250, the
    // character set that WriteHtmlHead declares.
    const auto close = [&] {
        if (html_) {
            WriteHtmlTail();
            WriteFileSafely(FFileName, ToWindows1250(html_->join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
            html_.reset();
            written_ = ResolvePath(FFileName);
        } else if (book_) {
            WriteWorkbook(*book_, FWorkbookFileName);
            written_ = ResolvePath(FWorkbookFileName);
        }
    };
    try {
        int index = 0;
        // Land use is tested first, so it takes the place of the other two lists whichever way
        // FByPAR is set.
        if (FKultury) {
            ProcessKultury();
        } else if (FByPAR) {
            for (TElement* element : FParcelModel->ElementsView()) {
                SetProgress(index++);
                if (auto* unit = As<Tgis_Katastr>(element))
                    processKatastr(*unit);
            }
        } else {
            ProcessOddsHeader();
            for (Tgis_Oddeleni* compartment : odds_) {
                SetProgress(index++);
                const int number = compartment->GetCislo();
                // An upper bound of 0 means no upper bound: with 5 and 0, compartment 5 and those
                // above it are listed; with 5 and 8, only 5 to 8.
                if (number >= FMinODD && (FMaxOdd == 0 || number <= FMaxOdd))
                    ProcessOddeleni(*compartment);
            }
        }
    } catch (...) {
        // What was listed before the failure is still saved. An error during that save is dropped,
        // so that the caller gets the first exception and not the one it led to.
        try {
            close();
        } catch (...) {
        }
        throw;
    }
    close();
}

void TSoupisParcel::PrepareQTree()
{
    if (!FDETLines || !FPARLines)
        return;
    SetProgressText(QStringLiteral("Kopírování linií"));
    LetMessagesRun();
    // Both sets are cleaned as one, so that a forest line ending on a parcel boundary splits that boundary
    // too: the areas built from them then never overlap. The holder goes, the lines stay in Lines.
    const Owned<TRectEntity> holder = New<TRectEntity>();
    auto* parcelLines = holder->AddNamed<TPolyLineString>(QStringLiteral("A"));
    auto* detailLines = holder->AddNamed<TPolyLineString>(QStringLiteral("B"));
    ExtractLines(FPARLines, *parcelLines, true);
    ExtractLines(FDETLines, *detailLines, true);
    parcelLines->Update();
    detailLines->Update();
    holder->Update();

    SetProgressText(QStringLiteral("... a spojení linií"));
    LetMessagesRun();
    const Owned<TClearLines> cleaner = New<TClearLines>();
    cleaner->FSelfTest = true;
    cleaner->SetInput(holder);
    cleaner->DoIt();

    // The tree is built over Lines and not over the holder, because the holder ends with this
    // method while AreasIn reads the tree during the whole run.
    TPolyLineString* lines = GetLines();
    ExtractLines(holder, *lines, false);
    lines->Update();
    // A second run builds its own tree; the first stays with the tool.
    FLevelQT = As<TRectEntityQTree>(Adopt(QTreeOf(*lines, QStringLiteral("LEVEL QT"))));
}

// Adds the parcel groups of the stand groups in FDETAreas to the valid set, each once. Entries
// already in the set stay, so the result is true also when the set was filled beforehand and the
// areas add nothing.
bool TSoupisParcel::FIndValidSKP()
{
    if (!FValidSKP)
        SetValidSKP(AddNamed<TOwnerEntity>(QStringLiteral("Valid SKP")));
    if (FDETAreas)
        for (TElement* element : FDETAreas->ElementsView()) {
            auto* standGroup = As<Tgis_PorostniSkupina>(element);
            Tgis_SkupinaParcel* group = standGroup ? standGroup->GetSkupinaParcel() : nullptr;
            if (group && !FValidSKP->Contains(group))
                FValidSKP->AddElement(group);
        }
    return !FValidSKP->NoElements();
}

// Gathers the tree's lines that Find gives for the rectangle and builds closed areas from them.
// The rectangle is only a coarse filter: the result can hold areas of neighbours, so callers must
// test each reference point. An empty result means no tree or no closed area; in the second case
// the gathered lines are handed over in `kept` and then belong to the caller.
Owned<TEntity> TSoupisParcel::AreasIn(const TDoubleRect& extent, Owned<TRectEntity>& kept)
{
    if (!FLevelQT)
        return {};
    Owned<TRectEntity> gathered = New<TRectEntity>();
    gathered->SetName(QStringLiteral("L"));
    // A line is taken once, even if the search returns it repeatedly.
    for (TRectEntity* line : FLevelQT->Find(extent))
        if (!gathered->Contains(line))
            gathered->AddElement(line);
    gathered->Update();

    const Owned<TAreasFromClearLines> builder = New<TAreasFromClearLines>();
    builder->SetKeepsNodes(false);
    builder->SetInput(gathered);
    builder->DoIt();
    Owned<TElement> built = builder->TakeOutput();
    auto* areas = As<TEntity>(built.Get());
    if (!areas || areas->NoElements()) {
        kept = std::move(gathered);
        return {};
    }
    // Ownership passes from `built` to the returned handle; without the release both would own the
    // same object.
    return Owned<TEntity>(static_cast<TEntity*>(built.Release()));
}

// Gives the stand group under a point, or null when the selector finds none or a frame of another
// class. The selector is shared, so its point and result last only until the next call.
Tgis_PorostniSkupina* TSoupisParcel::StandGroupAt(double x, double y)
{
    TForestModelSelector* selector = GetFMSelector();
    selector->FX = x;
    selector->FY = y;
    selector->DoIt();
    return As<Tgis_PorostniSkupina>(selector->GetActualFrame());
}

// Finds the forest units under a parcel, or under those of its parts that belong to `group` when
// one is given. Units are stand groups with FBySKP and stands otherwise, each once. On return,
// castP tells that the forest covers the parts only in part, difP gives the uncovered area in m²,
// and psk is the last stand group met.
Owned<TEntity> TSoupisParcel::FindForestUnits(Tgis_Parcela& parcel, Tgis_PorostniSkupina*& psk,
                                              Tgis_SkupinaParcel* group, bool& castP, double& difP)
{
    // The outputs get their neutral values first, as the method can return early when there is no
    // tree.
    castP = false;
    difP = 0;
    psk = nullptr;
    Owned<TEntity> result = New<TOwnerEntity>();
    if (!FLevelQT)
        return result;

    std::vector<Tgis_ParcelaCast*> parts;
    double sum = 0;
    TDoubleRect extent = TDoubleRect::Empty();
    for (Tgis_ParcelaCast* part : parcel.Parts()) {
        // The rectangle covers all the parcel's parts, also those of other groups. The group
        // matters for the list of parts and for the sum, against which the forest area is compared
        // below.
        extent.Include(part->GetDoubleRect());
        if (!group || part->GetSkupinaParcel() == group) {
            parts.push_back(part);
            sum += part->GetPlocha();
        }
    }

    double total = 0;
    Owned<TRectEntity> kept;
    const Owned<TEntity> areas = extent.IsValid() ? AreasIn(extent, kept) : Owned<TEntity>();
    if (areas)
        for (TAreaElement* area : areas->ElementsOf<TAreaElement>()) {
            const TDoubleCoord point = area->GetRefPoint();
            const double x = point.X;
            const double y = point.Y;
            // Areas of neighbouring parcels inside the same rectangle are dropped here, as their
            // reference point lies on none of the chosen parts.
            const bool onParts =
                std::any_of(parts.begin(), parts.end(), [&](Tgis_ParcelaCast* part) { return part->IsHitByXY(x, y, 0); });
            if (!onParts)
                continue;
            Tgis_PorostniSkupina* standGroup = StandGroupAt(x, y);
            if (!standGroup)
                continue;
            psk = standGroup;
            TElement* unit = FBySKP ? static_cast<TElement*>(standGroup) : standGroup->Get_Porost();
            if (!unit)
                continue;
            if (!result->Contains(unit))
                result->AddElement(unit);
            // A unit is listed once, but each area counts: a stand that lies on the parcel in two
            // pieces adds both.
            total += area->GetArea();
        }
    // The areas are in m² and the tolerance in hectares. With parts of 12000 m², forest of 9500 m²
    // and a tolerance of 0.005, the gap is 0.25 ha, so castP is set and difP is 2500. A forest
    // total above the sum makes difP negative.
    castP = FTolerance < std::abs(sum - total) / 10000;
    if (castP)
        difP = sum - total;
    // Lines that gave no area are left in the object model, where they can be looked at.
    if (kept)
        WorldOfOrScoped(this).GetObjectModel()->AddElement(kept.Release());
    return result;
}

// The list by cadastral areas.

void TSoupisParcel::processKatastr(Tgis_Katastr& unit)
{
    if (unit.GetNoSkupinaParcel())
        return;
    if (FBySKP)
        return processKatastrBySKP(unit);
    const QString unitText = QStringLiteral("Katastr: ") + unit.GetName() + QStringLiteral("  ");
    SetProgressText(unitText);
    LetMessagesRun();

    std::vector<Tgis_Parcela*> parcels;
    if (const TEntity* list = unit.GetParcely())
        parcels = list->ElementsOf<Tgis_Parcela>();
    SetProgressText(unitText + QStringLiteral("sorting..."));
    SortByNumber(parcels);

    // In HTML a row with a blank cell separates one cadastral area from the next. The workbook
    // leaves empty rows instead.
    if (html_) {
        BeginRow();
        Cell(QStringLiteral(" "));
        EndRow();
        ProcessKatastrHeader_HTML(unit);
    } else {
        ProcessKatastrHeader(unit);
    }
    const int first = FLastRow;
    for (Tgis_Parcela* parcel : parcels) {
        SetProgressText(unitText + QStringLiteral("Parcela:") + parcel->GetName());
        LetMessagesRun();
        if (html_)
            processParcela_HTML(*parcel);
        else
            processParcela(*parcel);
    }
    if (html_)
        return;
    // FLastRow is already one past the last parcel. For a title in row 1 the parcels start in row
    // 4; three of them fill rows 4 to 6, the sum goes to row 7 and the next area begins in row 9.
    const int last = FLastRow - 1;
    SetText(FLastRow, 2, QStringLiteral("SUMA: "));
    SetSum(FLastRow, 3, first, last);
    SetSum(FLastRow, 4, first, last);
    SetBold(FLastRow, 3, 4);
    FLastRow += 2;
}

QStringList TSoupisParcel::ExtraColumns() const
{
    // The stand properties come before the parcel-part properties. The row writers fill their
    // cells in the same order, so a change here must be made there too.
    return SplitNames(FDynamicProps) + SplitNames(FPARDynamicProps);
}

void TSoupisParcel::ProcessKatastrHeader(Tgis_Katastr& unit)
{
    const int title = FLastRow;
    SetText(title, 1, QStringLiteral("Katastr: ") + unit.GetName() + u' ' + unit.FNazev);
    SetFontSize(title, 1, 10);
    SetBold(title, 1, 1);

    const int header = title + 1;
    const QStringList owner = {QStringLiteral("Jméno vlastníka"), QStringLiteral("Číslo vlast."),
                               QStringLiteral("List vlast."), QStringLiteral("Operát")};
    const QStringList plain = {QStringLiteral("Kvalita"), QStringLiteral("Kategorie parcel"),
                               QStringLiteral("Skupina parcel"), QString()};
    // Both variants put four columns in the middle, so "Označení" is always the ninth and
    // "Poznámka" the tenth. The empty title keeps the place of column 8, which the plain variant
    // narrows to a gap.
    const QStringList columns = QStringList{QStringLiteral("Parcela č."), QStringLiteral("Podlomení"),
                                            QStringLiteral("Výměra"), QStringLiteral("Plocha")} +
                                (FLHO ? owner : plain) +
                                QStringList{QStringLiteral("Označení"), QStringLiteral("Poznámka")};
    for (int column = 0; column < columns.size(); ++column)
        if (!columns[column].isEmpty())
            SetText(header, column + 1, columns[column]);
    if (FLHO) {
        SetWidth(5, 16);
        SetWidth(6, 10);
    } else {
        SetWidth(6, 16);
        SetWidth(8, 1);
    }
    SetWidth(9, 15);
    SetBold(header, 1, 10);
    SetCentred(header, 1, 10);
    // Covers the title, the header and one empty row before the first parcel.
    FLastRow += 3;

    const QStringList extra = ExtraColumns();
    for (int i = 0; i < extra.size(); ++i)
        SetText(header, 11 + i, extra[i]);
}

// Writes one row for a parcel and moves FLastRow on by one. A parcel without any part gets no row
// and leaves FLastRow as it was. Owner data, category and parcel-part properties are taken from
// the first part only.
void TSoupisParcel::processParcela(Tgis_Parcela& parcel)
{
    Tgis_ParcelaCast* part = parcel.GetFirstParCast();
    if (!part)
        return;
    const int row = FLastRow;
    Tgis_SkupinaParcel* group = parcel.GetSkupinaParcel();
    SetNumber(row, 1, parcel.GetCislo());
    SetNumber(row, 2, parcel.GetPARPOD());
    SetNumber(row, 3, parcel.FVymera);
    SetNumber(row, 4, parcel.GetPlocha_ha());
    if (FLHO) {
        if (!FVlastnikPropertyName.isEmpty())
            SetText(row, 5, part->GetPropertyByName(FVlastnikPropertyName).ToText());
        if (!FVlastnikCisloPropertyName.isEmpty())
            SetNumber(row, 6, double(part->GetPropertyByName(FVlastnikCisloPropertyName).ToInteger()));
        SetNumber(row, 7, parcel.FLV);
    } else {
        if (group)
            SetNumber(row, 5, group->FKVAL_P);
        SetNumber(row, 6, part->FKATPAR_KOD);
        SetNumber(row, 7, part->GetSKUPAR_CIS());
    }
    SetText(row, 8, QStringLiteral(" "));

    Tgis_PorostniSkupina* psk = nullptr;
    bool castP = false;
    double difP = 0;
    // No group is given, so all the parcel's parts count. The two results on partial cover are not
    // used in this list.
    const Owned<TEntity> units = FindForestUnits(parcel, psk, nullptr, castP, difP);
    // The order is changed in a copy of the pointers; `units` must live on beside it, as it is the
    // container they were taken from.
    std::vector<TElement*> stands(units->ElementsView().begin(), units->ElementsView().end());
    std::stable_sort(stands.begin(), stands.end(), [](TElement* a, TElement* b) {
        return a->GetPropertyByName(QStringLiteral("Oddeleni")).ToInteger() <
               b->GetPropertyByName(QStringLiteral("Oddeleni")).ToInteger();
    });
    QStringList designations;
    for (TElement* stand : stands) {
        // Compartment "12" and sub-compartment "a" give "12 a"; with FLHO and stand "3" it becomes
        // "12 a 3". Several are joined with commas in one cell.
        QString item = stand->GetPropertyByName(QStringLiteral("Oddeleni")).ToText() + u' ' +
                       stand->GetPropertyByName(QStringLiteral("Dilec")).ToText();
        if (FLHO)
            item += u' ' + stand->GetPropertyByName(QStringLiteral("Porost")).ToText();
        designations << item;
    }
    // A text cell: the designations are shown as they are, whatever characters they hold.
    SetText(row, 9, designations.join(u','));

    int column = 11;
    // KVAL_P, in any letter case, is read from the parcel group when there is one, whichever list
    // names it. Other names are read from the element passed in.
    const auto value = [&](TElement& source, const QString& name) {
        if (name.toUpper() == QStringLiteral("KVAL_P") && group)
            return PropertyText(*group, name);
        return PropertyText(source, name);
    };
    const QStringList standNames = SplitNames(FDynamicProps);
    for (const QString& name : standNames) {
        // Without a stand group the cell stays empty but its column is still counted, so that the
        // parcel-part values after it stay under their headers.
        if (psk)
            SetText(row, column, value(*psk, name));
        ++column;
    }
    for (const QString& name : SplitNames(FPARDynamicProps))
        SetText(row, column++, value(*part, name));
    SetCentred(row, 1, 8);
    FLastRow += 1;
}

// The list by parcel groups.

/// The forest units that a group's parcels touch: compartment, then sub-compartment (or stand), then the
/// numbers of unforested land in it; each name once.
struct TSoupisParcel::Designations {
    // A node is a name with its children in the order they were met. The same type serves the
    // three levels, and the root's own name is not used.
    struct Node {
        QString name;
        std::vector<Node> children;

        // Returns the child of that name, adding it when it is new, which is what keeps each name
        // single. The reference lasts only until another child is added to the same node, because
        // the vector may then move its elements.
        Node& Child(const QString& childName)
        {
            for (Node& child : children)
                if (child.name == childName)
                    return child;
            return children.emplace_back(Node{childName, {}});
        }
    };
    Node root;

    // Compartments and the lowest level are compared by their leading number, the level between
    // them by plain text. Compared as text, "10" would come before "2".
    void Sort()
    {
        const auto byNumber = [](const Node& a, const Node& b) {
            return TSelectPorostniSkupinaNumber::LeadingNumber(a.name) <
                   TSelectPorostniSkupinaNumber::LeadingNumber(b.name);
        };
        std::stable_sort(root.children.begin(), root.children.end(), byNumber);
        for (Node& compartment : root.children) {
            std::stable_sort(compartment.children.begin(), compartment.children.end(),
                             [](const Node& a, const Node& b) { return a.name < b.name; });
            for (Node& child : compartment.children)
                std::stable_sort(child.children.begin(), child.children.end(), byNumber);
        }
    }

    /// "12 a(101 502)b": a child and, in brackets, what lies below it.
    static QString ChildText(const Node& child)
    {
        QString text = child.name;
        if (!child.children.empty()) {
            QStringList names;
            for (const Node& grandchild : child.children)
                names << grandchild.name;
            text += u'(' + names.join(u' ') + u')';
        }
        return text;
    }

    /// Per parcel: compartments joined with ",", five to a line.
    QStringList ParcelLines() const
    {
        QStringList lines;
        QString text;
        int count = 0;
        for (const Node& compartment : root.children) {
            // At the sixth, eleventh and later such compartments the finished line is stored and a
            // new one begins without a comma. Seven compartments make a line of five and a line of
            // two.
            if (count > 0 && count % 5 == 0) {
                lines << text;
                text.clear();
            } else if (count > 0) {
                text += u',';
            }
            text += compartment.name + u' ';
            for (const Node& child : compartment.children)
                text += ChildText(child);
            ++count;
        }
        if (!text.isEmpty())
            lines << text;
        return lines;
    }

    /// Per group: whole compartments joined with ", " while a line stays within `width` characters.
    QStringList GroupLines(int width) const
    {
        QStringList lines;
        bool first = true;
        for (const Node& compartment : root.children) {
            // The compartment name is put in front of its first child only, since the text is
            // emptied after each child. A compartment without children therefore leaves nothing in
            // the lines.
            QString text = compartment.name + u' ';
            bool firstChild = true;
            for (const Node& child : compartment.children) {
                text += ChildText(child);
                if (first)
                    lines << text;
                else if (lines.last().size() + text.size() + 2 <= width)
                    lines.last() += (firstChild ? QStringLiteral(", ") : QString()) + text;
                else
                    lines << text;
                text.clear();
                first = false;
                firstChild = false;
            }
        }
        return lines;
    }
};

// Writes one cadastral area group by group, then the totals, then the parcels of group 0. The four
// sums are carried through the calls of ProcessSkupinaParcel, which adds each group's figures to
// them.
void TSoupisParcel::processKatastrBySKP(Tgis_Katastr& unit)
{
    const QString unitText = QStringLiteral("Katastr: ") + unit.GetName() + QStringLiteral("  ");
    SetProgressText(unitText);
    Tgis_SkupinyParcel* groups = unit.GetSkupinyParcel();
    const auto valid = [&](TElement* group) { return FValidSKP && FValidSKP->Contains(group); };
    // With the filter on and no valid group here, the whole cadastral area is left out, header
    // included.
    if (FFilterSKP && std::none_of(groups->ElementsView().begin(), groups->ElementsView().end(), valid))
        return;
    ProcessKatastrHeaderBySKP(unit);
    double sumV = 0;
    double sumVz = 0;
    double sumP = 0;
    double sum = 0;

    if (FSKPComment) {
        // The groups in the order of their comments read as parcel numbers; the model keeps that order.
        const auto key = [](TElement* group) {
            const ParcelNumber number = ParcelNumber::Parse(static_cast<Tgis_SkupinaParcel*>(group)->GetComment());
            return std::pair(number.number, number.subNumber);
        };
        groups->SortElements([&](TElement* a, TElement* b) { return key(a) < key(b); });
    }

    // Group 0 is only remembered in the loop, as ProcessSkupinaParcel skips it. Its parcels are
    // listed below the totals and are in none of the sums, and the filter does not hold them back.
    Tgis_SkupinaParcel* zero = nullptr;
    for (Tgis_SkupinaParcel* group : groups->ElementsOf<Tgis_SkupinaParcel>()) {
        if (group->GetCislo() == 0)
            zero = group;
        SetProgressText(unitText + QStringLiteral("skp:") +
                        (FSKPComment ? group->GetComment() : QString::number(group->GetCislo())));
        LetMessagesRun();
        if (!FFilterSKP || valid(group))
            ProcessSkupinaParcel(*group, sumV, sumVz, sumP, sum);
    }

    // Without FObce there are two total rows with an empty one between them: the plain column
    // sums, and the sum of the figure that counts for each group. With FObce only the first row is
    // written.
    const int u = FLastRow;
    SetText(u, 1, QStringLiteral("SOUČET:"));
    SetNumber(u, 5, sumV, "0.0000");
    SetNumber(u, 6, sumVz, "0.00");
    if (FObce) {
        SetBold(u, 5, 6);
    } else {
        SetNumber(u, 7, sumP, "0.00");
        FLastRow += 2;
        SetText(FLastRow, 1, QStringLiteral("SOUČET UŽITÝCH PLOCH A VÝMĚR:"));
        SetNumber(FLastRow, 6, sum, "0.00");
        SetBold(FLastRow, 6, 6);
    }
    FLastRow += 2;
    if (zero)
        WriteGroupZero(*zero);
}

void TSoupisParcel::ProcessKatastrHeaderBySKP(Tgis_Katastr& unit)
{
    const int title = FLastRow;
    SetText(title, 1, QStringLiteral("Katastr: ") + unit.GetName() + u' ' + unit.FNazev);
    SetFontSize(title, 1, 10);
    SetBold(title, 1, 1);
    const int header = title + 1;
    // Empty titles write nothing but keep the position of those after them; the eighth column is a
    // gap of width 1. The extra properties start at column 11 in both layouts.
    const QStringList columns =
        FObce ? QStringList{"SK.PARC.", "KN/PK", "PARCELA", "PODL.", "VÝMĚRA", "ZAOK.VÝM.", "JED.ROZ.LESA"}
              : QStringList{"SK.PARC.", "ČÁST", "PARCELA", "PODL.", "VÝMĚRA", "ZAOK.VÝM.", "PLOCHA", "",
                            "KÓD LHP", "JED.ROZ.LESA"};
    for (int column = 0; column < columns.size(); ++column)
        if (!columns[column].isEmpty())
            SetText(header, column + 1, columns[column]);
    SetWidth(6, 10);
    if (FObce) {
        SetWidth(7, 16);
    } else {
        SetWidth(8, 1);
        SetWidth(10, 16);
    }
    SetCentred(header, 1, 10);
    FLastRow += 3;
    const QStringList extra = ExtraColumns();
    for (int i = 0; i < extra.size(); ++i)
        SetText(header, 11 + i, extra[i]);
}

// Lists one parcel group: a row or more for each parcel, then the group's totals, which are also
// added to the four running sums. Group 0 and groups without parcels or parts return before any
// row is written.
void TSoupisParcel::ProcessSkupinaParcel(Tgis_SkupinaParcel& group, double& sumV, double& sumVz, double& sumP,
                                         double& sum)
{
    if (group.GetCislo() == 0 || (group.GetNoParcela() && group.GetNoParcast()))
        return;
    std::vector<Tgis_Parcela*> parcels;
    if (const TEntity* list = group.GetParcely())
        parcels = list->ElementsOf<Tgis_Parcela>();
    // A parcel may belong to the group as a whole or through one of its parts. Parcels reached
    // through parts are added only if they are not listed yet, so one with two parts in the group
    // appears once.
    if (const TEntity* parts = group.GetParCasti())
        for (Tgis_ParcelaCast* part : parts->ElementsOf<Tgis_ParcelaCast>())
            if (Tgis_Parcela* parcel = part->GetParcela();
                parcel && std::find(parcels.begin(), parcels.end(), parcel) == parcels.end())
                parcels.push_back(parcel);
    if (FPUPFLne)
        std::erase_if(parcels, [](const Tgis_Parcela* parcel) { return !parcel->FPUPFL; });
    if (parcels.empty())
        return;

    // With FObce the group's number stands once, in its first row; otherwise processParcelaBySKP
    // repeats it for each parcel. A comment used in its place gets the text format "@", so that
    // the workbook does not take it for a number or a date.
    if (FObce) {
        if (FSKPComment) {
            SetText(FLastRow, 1, group.GetComment());
            sheet_->ChangeFormat({FLastRow - 1, 0, FLastRow - 1, 0},
                                 [](CellFormat& format) { format.numberFormat = QStringLiteral("@"); });
        } else {
            SetNumber(FLastRow, 1, group.GetCislo());
        }
    }
    SortByNumber(parcels);
    Designations designations;
    std::vector<Tgis_PorostniSkupina*> standGroups;
    double sumVym = 0;
    int listed = 0;
    bool any = false;
    for (Tgis_Parcela* parcel : parcels) {
        if (processParcelaBySKP(*parcel, group, designations, standGroups, sumVym)) {
            ++listed;
            any = true;
        }
    }
    if (!any) {
        // Nothing of the forest map lies under any of the group's parcels.
        SetText(FLastRow, 1, QString::number(group.GetCislo()) + QStringLiteral(" ERROR: buď malá plocha nebo lin kresba!"));
        SetBold(FLastRow, 1, 1);
        sheet_->ChangeFormat({FLastRow - 1, 0, FLastRow - 1, 0}, [](CellFormat& format) { format.font.color = kRed; });
        FLastRow += 1;
    } else if (listed < 2) {
        // A single parcel shares its row with the totals. One parcel in row 10 with one line of
        // designations moves FLastRow to 11, and this step takes it back to 10. With two parcels
        // in rows 10 and 11 the totals go to row 12.
        FLastRow -= 1;
    }

    // Each stand group adds its whole area once to this parcel group, however many of the parcels
    // it lies under. The list is local, so it counts again for another parcel group.
    double area = 0;
    for (Tgis_PorostniSkupina* standGroup : standGroups)
        area += standGroup->GetPlocha();
    const double pl = Simple_RoundTo(area, -2);
    sumP += pl;
    SetNumber(FLastRow, 5, sumVym, "0.0000");
    sumV += sumVym;
    // The acreage is rounded for each group before it is added to sumVz, so the total equals the
    // sum of the printed figures. Two groups of 1.2345 give 2.4690 in column 5 but 1.23 + 1.23 =
    // 2.46 in column 6.
    const double rounded = Simple_RoundTo(sumVym, -2);
    sumVz += rounded;
    SetNumber(FLastRow, 6, rounded, "0.00");
    if (!FObce) {
        SetNumber(FLastRow, 7, pl, "0.00");
        // The quality code decides which of the two figures goes into `sum`: the recorded acreage
        // for 1, the stand area otherwise. The figure that was taken is printed bold.
        if (group.FKVAL_P != 1) {
            SetBold(FLastRow, 7, 7);
            sum += pl;
        } else {
            SetBold(FLastRow, 6, 6);
            sum += rounded;
        }
    }
    if (FPRLBySKP) {
        // A limit of 0 is replaced by 40 in the field itself, so the later groups use it too.
        if (FMaxPRLRowChars == 0)
            FMaxPRLRowChars = 40;
        designations.Sort();
        // The first line of designations lands in the row of the totals, the others below it. One
        // empty row follows before the next group.
        for (const QString& line : designations.GroupLines(FMaxPRLRowChars))
            SetText(FLastRow++, DesignationColumn(), line);
        FLastRow += 1;
    } else {
        FLastRow += 2;
    }
}

// Writes one parcel of a group and adds its acreage to sumVym. False means that no forest unit was
// found under the group's parts of the parcel; nothing is written then and FLastRow stays. The
// stand groups found are added to the caller's list for the area total.
bool TSoupisParcel::processParcelaBySKP(Tgis_Parcela& parcel, Tgis_SkupinaParcel& group,
                                        Designations& designations, std::vector<Tgis_PorostniSkupina*>& standGroups,
                                        double& sumVym)
{
    // Only the parts that belong to this group count, so a parcel split between two groups gives
    // each of them its own share.
    double m = 0;
    for (Tgis_ParcelaCast* part : parcel.Parts())
        if (part->GetSkupinaParcel() == &group)
            m += part->FVymera;
    if (!parcel.GetFirstParCast())
        return true;
    Tgis_PorostniSkupina* psk = nullptr;
    bool castP = false;
    double difP = 0;
    const Owned<TEntity> found = FindForestUnits(parcel, psk, &group, castP, difP);
    if (found->NoElements())
        return false;
    // When the forest does not cover the parts, the recorded acreage is reduced in the ratio of
    // the covered area. An acreage of 1.2000 on 12000 m² with 3000 m² uncovered gives 1.2 / 12000
    // * 9000 = 0.9000. The test for a positive area keeps the division from zero.
    if (castP && parcel.GetPlocha() > 0)
        m = Simple_RoundTo(parcel.GetMultiVymera() / parcel.GetPlocha() * (parcel.GetPlocha() - difP), -4);
    sumVym += m;

    const int row = FLastRow;
    if (!FObce) {
        SetNumber(row, 1, group.GetCislo());
        // Partial cover takes precedence: a parcel that is both partly covered and split into
        // several parts is marked "čp.", not "č.".
        if (castP)
            SetText(row, 2, QStringLiteral("čp."));
        else if (parcel.GetMultiparcela())
            SetText(row, 2, QStringLiteral("č."));
    } else {
        SetText(row, 2, parcel.FPK ? QStringLiteral("PK") : QStringLiteral("KN"));
    }
    SetNumber(row, 3, std::abs(parcel.GetCislo()));
    if (parcel.GetPARPOD() > 0)
        SetNumber(row, 4, parcel.GetPARPOD());
    SetNumber(row, 5, m, "0.0000");
    if (!FObce) {
        if (FTest && castP)
            SetNumber(row, 7, Simple_RoundTo(difP, -2), "0.0000");
        SetNumber(row, 9, group.FKATPAR_KOD);
    }

    // Without FPRLBySKP the designations are printed for each parcel, so those of the parcel
    // before must go. With it they pile up over the group and are printed with its totals.
    if (!FPRLBySKP)
        designations.root.children.clear();
    for (TElement* element : found->ElementsView()) {
        auto* standGroup = As<Tgis_PorostniSkupina>(element);
        if (!standGroup)
            continue;
        if (std::find(standGroups.begin(), standGroups.end(), standGroup) == standGroups.end())
            standGroups.push_back(standGroup);
        auto& compartment = designations.root.Child(standGroup->GetPropertyByName(QStringLiteral("Oddeleni")).ToText());
        auto& child = compartment.Child(
            standGroup->GetPropertyByName(FPRLPorost ? QStringLiteral("Porost") : QStringLiteral("Dilec")).ToText());
        // Unforested land, numbered from 100 to 1000, is named below its sub-compartment.
        const int number = TSelectPorostniSkupinaNumber::LeadingNumber(standGroup->GetName());
        if (!standGroup->GetNoGeometry() && number >= 100 && number <= 1000)
            child.Child(standGroup->GetName());
    }
    designations.Sort();
    // The parcel takes one row here, since its designations are printed later. In the other case
    // the row is left by printing them, one row to a line.
    if (FPRLBySKP) {
        FLastRow += 1;
        return true;
    }
    for (const QString& line : designations.ParcelLines())
        SetText(FLastRow++, DesignationColumn(), line);
    return true;
}

// Lists the parcels of group 0 with their acreage. Without a filter geometry all of them are
// taken. With one, a parcel is listed when the reference point of at least one part lies inside
// it.
void TSoupisParcel::WriteGroupZero(Tgis_SkupinaParcel& group)
{
    auto* filter = As<TGeometryElement>(FFilterElementForPARZARne.Get());
    const auto inFilter = [&](Tgis_ParcelaCast* part) {
        const TDoubleCoord point = part->GetRefPoint();
        return !filter || filter->IsHitByXY(point.X, point.Y, 0);
    };
    std::vector<Tgis_Parcela*> parcels;
    if (const TEntity* list = group.GetParcely())
        for (Tgis_Parcela* parcel : list->ElementsOf<Tgis_Parcela>()) {
            const std::vector<Tgis_ParcelaCast*> parts = parcel->Parts();
            if (!filter || std::any_of(parts.begin(), parts.end(), inFilter))
                parcels.push_back(parcel);
        }
    // Here the group's own part must lie in the filter, not just some part of its parcel. Parcels
    // gathered above are not repeated.
    if (const TEntity* list = group.GetParCasti())
        for (Tgis_ParcelaCast* part : list->ElementsOf<Tgis_ParcelaCast>())
            if (Tgis_Parcela* parcel = part->GetParcela();
                parcel && inFilter(part) && std::find(parcels.begin(), parcels.end(), parcel) == parcels.end())
                parcels.push_back(parcel);
    if (parcels.empty())
        return;
    SetText(FLastRow++, 1, QStringLiteral("Parcely s výměrou pod 0,0050 ha:"));
    for (Tgis_Parcela* parcel : parcels) {
        SetNumber(FLastRow, 3, std::abs(parcel->GetCislo()));
        if (parcel->GetPARPOD() > 0)
            SetNumber(FLastRow, 4, parcel->GetPARPOD());
        double acreage = 0;
        int category = 11;
        // The acreage is summed over the parts inside the filter only. The category is that of the
        // last such part, or 11 when there is none.
        for (Tgis_ParcelaCast* part : parcel->Parts())
            if (inFilter(part)) {
                acreage += part->FVymera;
                category = part->FKATPAR_KOD;
            }
        SetNumber(FLastRow, 5, acreage, "0.0000");
        if (!FObce)
            SetNumber(FLastRow, 9, category);
        FLastRow += 1;
    }
    FLastRow += 2;
}

// The list by compartments.

void TSoupisParcel::PrepareODDs()
{
    // Fills odds_ with pointers into the forest model, ordered by number whatever district they
    // come from. DoIt takes its progress range and its loop from this list, which is left empty
    // when the model has no forest unit.
    FForestModel->Sort();
    odds_.clear();
    const auto units = FForestModel->ElementsOf<Tgis_ItemsForestUnit>();
    if (units.empty())
        return;
    // Only the first forest unit is listed.
    for (Tgis_ItemsForestUnit* district : units.front()->ItemsOf<Tgis_ItemsForestUnit>())
        for (Tgis_Oddeleni* compartment : district->ItemsOf<Tgis_Oddeleni>())
            odds_.push_back(compartment);
    std::stable_sort(odds_.begin(), odds_.end(),
                     [](const Tgis_Oddeleni* a, const Tgis_Oddeleni* b) { return a->GetCislo() < b->GetCislo(); });
}

void TSoupisParcel::ProcessOddsHeader()
{
    FLastRow = 1;
    // The fourth title is empty without FByPSK, but its column remains, so the others stay where
    // ProcessPorost writes their values. The extra properties start at column 12 here, not at 11.
    const QStringList columns = {"ODDĚLENÍ", "DÍLEC", "POROST", FByPSK ? "SKUPINA" : "", "KATASTR", "NAZEV KU",
                                 "PARCIS", "PARPOD", "PARVYM", "PLOCHA", "Cela"};
    for (int column = 0; column < columns.size(); ++column)
        if (!columns[column].isEmpty())
            SetText(FLastRow, column + 1, columns[column]);
    const QStringList extra = ExtraColumns();
    for (int i = 0; i < extra.size(); ++i)
        SetText(FLastRow, 12 + i, extra[i]);
    FLastRow += 1;
}

void TSoupisParcel::ProcessOddeleni(Tgis_Oddeleni& compartment)
{
    if (compartment.GetNoItems())
        return;
    SetProgressText(QStringLiteral("Oddělení: ") + compartment.GetName() + QStringLiteral("  "));
    for (Tgis_ItemsForestUnit* subCompartment : compartment.ItemsOf<Tgis_ItemsForestUnit>())
        for (Tgis_Porost* stand : subCompartment->ItemsOf<Tgis_Porost>())
            ProcessPorost(*stand);
}

// Cuts a stand into pieces by parcel and returns the area of each in m². Every rebuilt area is
// tested against the stand and against the parcel model by its reference point, and areas of the
// same parcel are added together.
std::vector<TSoupisParcel::Piece> TSoupisParcel::FindParcely(Tgis_Porost& stand)
{
    std::vector<Piece> pieces;
    if (!stand.GetDoubleRect().IsValid())
        return pieces;
    Owned<TRectEntity> kept;
    const Owned<TEntity> areas = AreasIn(stand.GetDoubleRect(), kept);
    if (!areas)
        return pieces;
    TParcelModelSelector* selector = GetPMSelector();
    for (TAreaElement* area : areas->ElementsOf<TAreaElement>()) {
        const TDoubleCoord point = area->GetRefPoint();
        Tgis_PorostniSkupina* standGroup = StandGroupAt(point.X, point.Y);
        // The rectangle of the stand also holds areas of its neighbours; those belong to another
        // stand and are dropped.
        if (!standGroup || standGroup->Get_Porost() != &stand)
            continue;
        selector->FX = point.X;
        selector->FY = point.Y;
        selector->DoIt();
        Tgis_Parcela* parcel = selector->FActualParcela;
        if (!parcel)
            continue;
        // With FByPSK a parcel gives one piece for each stand group on it, otherwise one for the
        // whole stand. In that second case the piece keeps the stand group and part of the first
        // area met, and the extra properties are read from these.
        const auto same = [&](const Piece& piece) {
            return piece.parcel == parcel && (!FByPSK || piece.standGroup == standGroup);
        };
        auto found = std::find_if(pieces.begin(), pieces.end(), same);
        if (found == pieces.end())
            found = pieces.insert(pieces.end(), Piece{parcel, selector->FActualParCast, standGroup, 0});
        found->area += area->GetArea();
    }
    return pieces;
}

void TSoupisParcel::ProcessPorost(Tgis_Porost& stand)
{
    std::vector<Piece> pieces = FindParcely(stand);
    // With ByPSK the pieces go stand group by stand group, in the order they were met.
    std::vector<Tgis_PorostniSkupina*> order;
    for (const Piece& piece : pieces)
        if (std::find(order.begin(), order.end(), piece.standGroup) == order.end())
            order.push_back(piece.standGroup);
    // Without FByPSK the first key is 0 for all pieces, so only the parcel number and sub-number
    // order them.
    const auto rank = [&](const Piece& piece) {
        const int group = FByPSK ? int(std::find(order.begin(), order.end(), piece.standGroup) - order.begin()) : 0;
        return std::tuple(group, piece.parcel->GetCislo(), piece.parcel->GetPARPOD());
    };
    std::stable_sort(pieces.begin(), pieces.end(), [&](const Piece& a, const Piece& b) { return rank(a) < rank(b); });

    const QStringList standNames = SplitNames(FDynamicProps);
    const QStringList partNames = SplitNames(FPARDynamicProps);
    for (const Piece& piece : pieces) {
        const double hectares = piece.area / 10000;
        // Pieces smaller than the tolerance in hectares are left out: with 0.005, a piece of 30 m²
        // is 0.003 ha and gets no row. A tolerance of 0 lets all through.
        if (FTolerance > 0 && hectares < FTolerance)
            continue;
        const int row = FLastRow;
        Tgis_Parcela& parcel = *piece.parcel;
        SetText(row, 1, stand.GetPropertyByName(QStringLiteral("Oddeleni")).ToText());
        SetText(row, 2, stand.GetPropertyByName(QStringLiteral("Dilec")).ToText());
        SetText(row, 3, stand.GetName());
        if (FByPSK)
            SetText(row, 4, piece.standGroup->GetName());
        if (Tgis_Katastr* unit = parcel.GetKatastr()) {
            SetNumber(row, 5, parcel.GetKU_KOD());
            const QByteArray name = ToWindows1250(unit->FNazev);
            // The name is recoded only when it is recognised as DOS Czech, as in PropertyText;
            // otherwise it is written unchanged.
            SetText(row, 6, cp_Is852(name) ? FromWindows1250(cp852ToWin(name)) : unit->FNazev);
        }
        SetNumber(row, 7, std::abs(parcel.GetCislo()));
        SetNumber(row, 8, parcel.GetPARPOD());
        SetNumber(row, 9, parcel.FVymera);
        SetNumber(row, 10, hectares);
        // 1 means that the piece makes up the whole parcel within the tolerance. A parcel of 0.5
        // ha with a piece of 0.498 ha and a tolerance of 0.005 gets 1; a piece of 0.4 ha gets 0.
        SetNumber(row, 11, std::abs(parcel.GetPlocha_ha() - hectares) <= FTolerance ? 1 : 0);
        int column = 12;
        for (const QString& name : standNames) {
            SetText(row, column++, PropertyText(*piece.standGroup, name));
        }
        for (const QString& name : partNames) {
            if (piece.part)
                SetText(row, column, piece.part->GetPropertyByName(name).ToText());
            // The column moves on even when there is no part, so the values after it stay under
            // their headers.
            ++column;
        }
        FLastRow += 1;
        LetMessagesRun();
    }
}

// The land-use reports.

struct TSoupisParcel::LandUse {
    // The leading number of the stand groups gathered in the block, as text. It is empty when a
    // parcel has one block for all of them.
    QString key;
    QString note;
    QString kind;
    /// m²
    double area = 0;
    // The places this block covers, collected as a tree and turned into lines by
    // GetPRLStringKultury.
    Designations prl;
};

// Adds up the forest on a parcel whose stand-group number lies between minSK and maxSK, both
// included. With bySK there is one block for each number, otherwise a single block with an empty
// key. The result is empty when the parcel has no valid extent, no area could be built or no
// number fits.
std::vector<TSoupisParcel::LandUse> TSoupisParcel::FindForestUnitsForKultury(Tgis_Parcela& parcel, int minSK,
                                                                            int maxSK, bool bySK)
{
    std::vector<LandUse> blocks;
    TDoubleRect extent = TDoubleRect::Empty();
    const std::vector<Tgis_ParcelaCast*> parts = parcel.Parts();
    for (Tgis_ParcelaCast* part : parts)
        extent.Include(part->GetDoubleRect());
    if (!extent.IsValid())
        return blocks;
    Owned<TRectEntity> kept;
    const Owned<TEntity> areas = AreasIn(extent, kept);
    if (!areas)
        return blocks;
    for (TAreaElement* area : areas->ElementsOf<TAreaElement>()) {
        const TDoubleCoord point = area->GetRefPoint();
        if (std::none_of(parts.begin(), parts.end(),
                         [&](Tgis_ParcelaCast* part) { return part->IsHitByXY(point.X, point.Y, 0); }))
            continue;
        Tgis_PorostniSkupina* standGroup = StandGroupAt(point.X, point.Y);
        if (!standGroup)
            continue;
        // The leading digits of the designation: "  12a" is 12, key "12".
        const QString designation = standGroup->GetName();
        qsizetype at = 0;
        while (at < designation.size() && designation[at] == u' ')
            ++at;
        qsizetype end = at;
        while (end < designation.size() && designation[end] >= u'0' && designation[end] <= u'9')
            ++end;
        const QString key = designation.mid(at, end - at);
        // A name that does not start with a digit gives an empty key and the number 0. It
        // therefore passes the range 0 to 499 and fails those that start at 500 or 900.
        const int number = key.toInt();
        if (number < minSK || number > maxSK)
            continue;
        const QString blockKey = bySK ? key : QString();
        auto block = std::find_if(blocks.begin(), blocks.end(), [&](const LandUse& b) { return b.key == blockKey; });
        if (block == blocks.end())
            block = blocks.insert(blocks.end(), LandUse{blockKey, {}, {}, 0, {}});
        // Notes and kinds are kept only for blocks by number. When several stand groups share a
        // number, the last one that is not empty remains.
        if (bySK) {
            if (const QString note = standGroup->GetPropertyByName(FPoznamkaPropertyName).ToText(); !note.isEmpty())
                block->note = note;
            if (const QString kind = standGroup->GetPropertyByName(FDruh_BzlPropertyName).ToText(); !kind.isEmpty())
                block->kind = kind;
        }
        block->area += area->GetArea();
        const auto text = [&](const char* name) { return standGroup->GetPropertyByName(QString::fromLatin1(name)).ToText(); };
        auto& compartment = block->prl.root.Child(text("Oddeleni"));
        // With FLHO the stand is a third level below the sub-compartment; otherwise there is one
        // level, chosen by FPRLPorost. GetPRLStringKultury goes down to the third level under the
        // same condition.
        if (FLHO)
            compartment.Child(text("Dilec")).Child(text("Porost"));
        else
            compartment.Child(text(FPRLPorost ? "Porost" : "Dilec"));
    }
    return blocks;
}

// Sorts the tree in place, which is why it takes a block's designations by non-const reference,
// and joins the compartments with commas. Compartment 12 with "a" and "b" and compartment 13 with
// "c" give "12 ab,13 c".
QStringList TSoupisParcel::GetPRLStringKultury(Designations& prl) const
{
    std::stable_sort(prl.root.children.begin(), prl.root.children.end(),
                     [](const auto& a, const auto& b) { return a.name.toInt() < b.name.toInt(); });
    QStringList lines;
    for (auto& compartment : prl.root.children) {
        std::stable_sort(compartment.children.begin(), compartment.children.end(),
                         [](const auto& a, const auto& b) { return a.name < b.name; });
        QString item = compartment.name + u' ';
        for (auto& child : compartment.children) {
            item += child.name;
            if (FLHO) {
                std::stable_sort(child.children.begin(), child.children.end(),
                                 [](const auto& a, const auto& b) { return a.name < b.name; });
                for (const auto& stand : child.children)
                    item += stand.name;
            }
        }
        // The 1 is for the comma. A compartment is not split over two lines, so a single long one
        // may exceed the limit, and with a limit of 0 each compartment has its own line.
        if (!lines.isEmpty() && lines.last().size() + item.size() + 1 <= FMaxPRLRowChars)
            lines.last() += u',' + item;
        else
            lines << item;
    }
    return lines;
}

// Makes the next land-use sheet current and writes its title, header and widths. FLastRow is set
// back to 3, the first data row, so the sheet before must be finished by then.
void TSoupisParcel::StartKulturySheet(const QString& name, const QString& title, bool otherLand,
                                      const QString& otherTitle)
{
    if (sheet_->Name() != QStringLiteral("Kultury"))
        sheet_ = &book_->AddSheet(name, 0); // each new sheet goes before the current one
    else
        sheet_->SetName(name);
    FLastRow = 1;
    SetText(1, 2, title);
    SetFontSize(1, 2, 10);
    SetBold(1, 2, 2);
    FLastRow = 2;
    const QStringList columns = {"KÓD KATASTRU", "KATASTRÁLNÍ ÚZEMÍ", "PARCELA", "PODLOMENÍ", "ČÁST",
                                 "VÝMĚRA / PLOCHA", "KULTURA DLE KN", "NÁVRH KULTURY", "JED.ROZ.LESA"};
    for (int column = 0; column < columns.size(); ++column)
        SetText(2, column + 1, columns[column]);
    // Only "VÝMĚRA" is bold: the rest of the header keeps the cell's font.
    Font bold = book_->Formats()[sheet_->FormatAt(1, 5)].font;
    bold.bold = true;
    // The bold run starts at character 0 and the plain one at 6, the length of "VÝMĚRA". This
    // overwrites the same cell that the loop above filled with plain text.
    sheet_->SetRichText(1, 5, columns[5], {{0, bold}, {6, book_->Formats()[sheet_->FormatAt(1, 5)].font}});
    SetWidth(9, 16);
    if (otherLand) {
        SetText(2, 10, otherTitle);
        SetText(2, 11, QStringLiteral("POZNÁMKA"));
    }
    // The coordinates count from 0, so this is row 2, columns 1 to 11. It comes after the texts
    // and takes in the two additional titles as well.
    sheet_->ChangeFormat({1, 0, 1, 10}, [](CellFormat& format) {
        format.rotation = 90;
        format.horizontal = HorizontalAlignment::Center;
    });
    FLastRow = 3;
}

// Writes one block of a parcel, with its designations running down column 9 from the same row.
// FLastRow moves on only with those lines; each block has at least one, as its compartment is
// entered when its first area is added.
void TSoupisParcel::WriteKulturyBlock(Tgis_Parcela& parcel, LandUse& block, bool otherLand)
{
    const int row = FLastRow;
    // The difference is taken in hectares. A parcel of 10000 m² with a block of 6000 m² differs by
    // 0.4 ha, so with a tolerance of 0.005 it is marked "č." and listed with 0.6000.
    const bool partial = std::abs(parcel.GetPlocha() - block.area) / 10000 > FTolerance;
    SetNumber(row, 1, parcel.GetKU_KOD());
    if (Tgis_Katastr* unit = parcel.GetKatastr())
        SetText(row, 2, unit->FNazev);
    SetNumber(row, 3, parcel.GetCislo());
    if (parcel.GetPARPOD() > 0)
        SetNumber(row, 4, parcel.GetPARPOD());
    if (partial) {
        SetText(row, 5, QStringLiteral("č."));
        SetCentred(row, 5, 5);
    }
    // The recorded acreage is used, in bold, only when the block covers the whole parcel and an
    // acreage is on record. Otherwise the measured area is given in hectares to four decimals.
    const bool recorded = !partial && parcel.FVymera > 0;
    SetNumber(row, 6, recorded ? parcel.FVymera : Simple_RoundTo(block.area / 10000, -4), "0.0000");
    if (recorded)
        SetBold(row, 6, 6);
    SetNumber(row, 7, parcel.FKultura);
    // Forest keeps the proposal 10. On the sheets of other land the kind decides, in any letter
    // case: "VP" gives 11, "ST" gives 13, and all else, an empty kind included, gives 14.
    int proposal = 10;
    if (otherLand) {
        const QString kind = block.kind.toUpper();
        proposal = kind == QStringLiteral("VP") ? 11 : kind == QStringLiteral("ST") ? 13 : 14;
        SetNumber(row, 10, block.key.toInt());
        if (!block.note.isEmpty())
            SetText(row, 11, block.note);
    }
    SetNumber(row, 8, proposal);
    SetCentred(row, 7, 8);
    for (const QString& line : GetPRLStringKultury(block.prl)) {
        SetText(FLastRow, 9, line);
        SetCentred(FLastRow, 9, 9);
        FLastRow += 1;
    }
}

// First sorts the parcels into lists, then writes three sheets from them. The sheets differ in the
// range of stand-group numbers they accept: 500 to 899, 0 to 499 and 900 to 1000.
void TSoupisParcel::ProcessKultury()
{
    for (Tgis_Katastr* unit : FParcelModel->ElementsOf<Tgis_Katastr>()) {
        const TEntity* list = unit->GetParcely();
        if (!list)
            continue;
        for (Tgis_Parcela* parcel : list->ElementsOf<Tgis_Parcela>())
            for (Tgis_ParcelaCast* part : parcel->Parts()) {
                Tgis_SkupinaParcel* group = part->GetSkupinaParcel();
                // With FFilterSKP the valid set alone decides, and without such a set no part
                // qualifies. Otherwise the part must have FParZar set and a group that is not
                // number 0 and is connected to the forest.
                const bool decides = group && (FFilterSKP ? FValidSKP && FValidSKP->Contains(group)
                                                          : part->FParZar && group->GetCislo() != 0 &&
                                                                group->GetForestConnected());
                if (!decides)
                    continue;
                (parcel->FKultura == 10 ? kultury10_ : kultury11_).push_back(parcel);
                // A parcel can be in this list besides one of the two by land use, as the third
                // sheet is independent of them.
                if (parcel->FPUPFL)
                    kulturyPUPFL_.push_back(parcel);
                // One deciding part is enough. Going on would enter the same parcel again for each
                // further part.
                break;
            }
    }
    // The names must be filled in before the first lookup, because FindForestUnitsForKultury reads
    // the note and the kind through them.
    if (FPoznamkaPropertyName.isEmpty())
        FPoznamkaPropertyName = QStringLiteral("Poznamka");
    if (FDruh_BzlPropertyName.isEmpty())
        FDruh_BzlPropertyName = QStringLiteral("DRUH_BZL");

    // Serves the first and the third sheet. It walks whatever kultury10_ holds at the time of the
    // call and writes a block for each number in the range, in numerical order.
    const auto otherLand = [&](int first, int last, const char* what) {
        SetMaxProgress(int(kultury10_.size()) - 1);
        int index = 0;
        for (const Ref<Tgis_Parcela>& parcel : kultury10_) {
            SetProgress(index++);
            if (!parcel)
                continue;
            SetProgressText(QString::number(first) + QString::fromUtf8(what) + parcel->GetName());
            LetMessagesRun();
            std::vector<LandUse> blocks = FindForestUnitsForKultury(*parcel, first, last, true);
            std::stable_sort(blocks.begin(), blocks.end(),
                             [](const LandUse& a, const LandUse& b) { return a.key.toInt() < b.key.toInt(); });
            for (LandUse& block : blocks)
                WriteKulturyBlock(*parcel, block, true);
        }
        // The fit starts at the header row, so the long title in row 1 does not widen its column.
        sheet_->AutoFitColumns({1, 0, FLastRow - 1, 10});
    };

    StartKulturySheet(QStringLiteral("Převod z kultury 10"), QStringLiteral("Převod z kultury 10"), true,
                      QStringLiteral("JINÝ POZEMEK"));
    otherLand(500, 899, " z kultury 10 - parcela ");

    StartKulturySheet(QStringLiteral("Převod do kultury 10"), QStringLiteral("Převod do kultury 10"), false, {});
    SetMaxProgress(int(kultury11_.size()) - 1);
    int index = 0;
    for (const Ref<Tgis_Parcela>& parcel : kultury11_) {
        SetProgress(index++);
        if (!parcel)
            continue;
        SetProgressText(QStringLiteral("Les do kultury 10 - parcela ") + parcel->GetName());
        LetMessagesRun();
        std::vector<LandUse> blocks = FindForestUnitsForKultury(*parcel, 0, 499, false);
        // Without bySK there is at most one block, so the first is the whole result.
        if (!blocks.empty())
            WriteKulturyBlock(*parcel, blocks.front(), false);
    }
    sheet_->AutoFitColumns({1, 0, FLastRow - 1, 8});

    // The lambda reads kultury10_, so the list for the third sheet is put there. The parcels of
    // the first sheet are no longer in it from here on.
    kultury10_ = kulturyPUPFL_;
    StartKulturySheet(QStringLiteral("Ostatní pozemky"), QStringLiteral("Nesoulad PUPFL - ostatní pozemky"), true,
                      QStringLiteral("OSTATNÍ POZEMEK"));
    otherLand(900, 1000, " z kultury 10 - parcela ");
}

// The HTML table.

void TSoupisParcel::Line(const QString& text)
{
    // html_ must have been created, which DoIt does for HTML runs only. The lines carry no line
    // ends; DoIt joins them when it saves.
    html_->append(text);
}

void TSoupisParcel::SpanCell(int columns, const QString& text)
{
    // The text is appended after the column count has been filled in, so a percent sign in it is
    // left alone. It is taken as markup, so callers must escape foreign text themselves.
    Line(QStringLiteral("      <td colspan=\"%1\">").arg(columns) + text + QStringLiteral("</td>"));
}

void TSoupisParcel::WriteHtmlHead()
{
    for (const char* line :
         {"<html>", " ", "<head>", "<meta http-equiv=\"Content-Language\" content=\"en-us\">",
          "<meta name=\"GENERATOR\" content=\"ZARNO KIB 4.0\">",
          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">",
          "<title>Soupis parcel</title>", "</head>", "<body>", " ",
          "<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" style=\"border-collapse: collapse\" "
          "bordercolor=\"#111111\" >",
          "  <tbody>"})
        Line(QString::fromUtf8(line));
}

void TSoupisParcel::WriteHtmlTail()
{
    for (const char* line : {"  </tbody>", "</table>", "</body>", "</html>"})
        Line(QString::fromUtf8(line));
}

void TSoupisParcel::ProcessKatastrHeader_HTML(Tgis_Katastr& unit)
{
    BeginRow();
    // The title spans the ten fixed columns: four common ones, three that depend on FLHO and three
    // more. Columns for extra properties come after them.
    SpanCell(10, QStringLiteral("<font size=\"4\"><b> Katastr: ") + Escaped(unit.GetName()) + u' ' +
                     Escaped(unit.FNazev) + QStringLiteral("</b></font>"));
    EndRow();
    BeginRow();
    QStringList titles = {QStringLiteral("Parcela č."), QStringLiteral("Podlomení"), QStringLiteral("Výměra"),
                          QStringLiteral("Plocha")};
    if (FLHO)
        titles << QStringLiteral("Jméno vlastníka") << QStringLiteral("Číslo vlast.") << QStringLiteral("List vlast.");
    else
        titles << QStringLiteral("Kvalita") << QStringLiteral("Kategorie parcel") << QStringLiteral("Skupina parcel");
    titles << QStringLiteral("Operát") << QStringLiteral("Označení") << QStringLiteral("Poznámka");
    for (const QString& title : titles)
        Cell(QStringLiteral("<b>") + title + QStringLiteral("</b>"));
    for (const QString& name : ExtraColumns())
        Cell(QStringLiteral("<b>") + Escaped(name) + QStringLiteral("</b>"));
    EndRow();
}

void TSoupisParcel::processParcela_HTML(Tgis_Parcela& parcel)
{
    // As in the workbook list, a parcel without parts gets no row.
    if (!parcel.GetFirstParCast())
        return;
    BeginRow();
    Cell(QString::number(parcel.GetCislo()));
    Cell(QString::number(parcel.GetPARPOD()));
    Cell(Rounded4(parcel.FVymera));
    Cell(Rounded4(parcel.GetPlocha_ha()));
    // Each row is closed, so that the table is sound HTML.
    EndRow();
}

// Cells of the workbook.

void TSoupisParcel::SetText(int row, int column, const QString& text)
{
    // Rows and columns count from 1 in this class and from 0 in the sheet. The cell helpers
    // convert, while code that calls sheet_ directly must subtract 1 itself.
    sheet_->SetText(row - 1, column - 1, text);
}

void TSoupisParcel::SetNumber(int row, int column, double value)
{
    sheet_->SetNumber(row - 1, column - 1, value);
}

void TSoupisParcel::SetSum(int row, int column, int first, int last)
{
    // The formula text counts from 1 like the arguments, so they go in unchanged: rows 4 to 6 of
    // column 3 give "=SUM(R4C3:R6C3)". Only the cell's own position is shifted.
    const QString text = QStringLiteral("=SUM(R%1C%3:R%2C%3)").arg(first).arg(last).arg(column);
    CompiledFormula formula = CompileR1C1(text, row - 1, column - 1);
    sheet_->SetNumber(row - 1, column - 1, 0);
    // The sum is worked out at once, so the rows it covers must be filled before this call. The
    // result is stored as the cell's number and the formula is attached after it, because Evaluate
    // still needs the compiled formula that is then moved away.
    sheet_->SetNumber(row - 1, column - 1, Evaluate(formula, *sheet_));
    sheet_->SetFormula(row - 1, column - 1, std::move(formula.formula));
}

void TSoupisParcel::SetNumber(int row, int column, double value, const char* format)
{
    SetNumber(row, column, value);
    // Only the number format of this one cell changes; the value keeps its full precision.
    sheet_->ChangeFormat({row - 1, column - 1, row - 1, column - 1},
                         [format](CellFormat& cell) { cell.numberFormat = QString::fromLatin1(format); });
}

void TSoupisParcel::SetBold(int row, int firstColumn, int lastColumn)
{
    // Both columns are included. The change touches the bold flag alone, so font size, alignment
    // and number format set earlier remain.
    sheet_->ChangeFormat({row - 1, firstColumn - 1, row - 1, lastColumn - 1},
                         [](CellFormat& format) { format.font.bold = true; });
}

void TSoupisParcel::SetCentred(int row, int firstColumn, int lastColumn)
{
    sheet_->ChangeFormat({row - 1, firstColumn - 1, row - 1, lastColumn - 1},
                         [](CellFormat& format) { format.horizontal = HorizontalAlignment::Center; });
}

void TSoupisParcel::SetFontSize(int row, int column, double size)
{
    sheet_->ChangeFormat({row - 1, column - 1, row - 1, column - 1},
                         [size](CellFormat& format) { format.font.size = size; });
}

void TSoupisParcel::SetWidth(int column, double width)
{
    sheet_->SetColumnWidth(column - 1, width);
}

} // namespace kib
