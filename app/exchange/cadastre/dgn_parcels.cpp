/*
 * Turns a design file into parcels of a model. DoIt checks its inputs, reads the drawing into
 * dgn_, puts the lines of the chosen levels into FLIN_PAR and the number texts into a local list,
 * and has Transform move both together. It then builds areas from the lines and looks up the area
 * under each text to make a parcel part of it. GetLevel searches dgn_, so it finds levels after
 * the reading, and failing checks leave through Stop.
 */
#include "app/exchange/cadastre/dgn_parcels.h"

#include "app/exchange/cad/dgn_import.h"
#include "app/exchange/cad/temporary_text.h"
#include "app/exchange/cadastre/parcel_parts.h"
#include "app/exchange/cadastre/sheet_transform.h"
#include "app/geomtools/areas/areas_from_lines.h"
#include "app/gis/cadastre/parcel_model.h"
#include "app/mapview/sheets/cadastral_sheets.h"
#include "draw/geometry/transformation.h"
#include "geo/kavon/elements.h"
#include "geo/space/area_element.h"
#include "geo/space/quad_tree.h"
#include "geo/space/quad_tree_tools.h"
#include "kernel/message.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"

#include <QRegularExpression>

namespace kib {

namespace {

const QString kStops = QStringLiteral(", operace končí");

/// The level names of a comma text; blanks separate too.
QStringList LevelNames(const QString& text)
{
    static const QRegularExpression separators("[,\\s]+");
    return text.split(separators, Qt::SkipEmptyParts);
}

} // namespace

KIB_PUBLISH(TCreateParcelModelFromDGN, "T_CreateParcelModel_Other")
{
    p.Property("ParcelModel", &Self::GetParcelModel, &Self::SetParcelModel);
    p.Field("ARE_PAR", &Self::FARE_PAR);
    p.Field("LIN_PAR", &Self::FLIN_PAR);
    p.Field("ParcelyLevels", &Self::FParcelyLevels);
    p.Field("KatastrLevels", &Self::FKatastrLevels);
    p.Field("TextParcelyLevel", &Self::FTextParcelyLevel);
    p.Field("TextStavebniLevel", &Self::FTextStavebniLevel);
    p.Field("TextKatastrLevel", &Self::FTextKatastrLevel);
    p.Field("FileName", &Self::FFileName);
    PublishLooks(p);
    PublishSheetState(p, false);
    PublishSheets(p);
    p.Field("Test", &Self::FTest);
    p.Field("TXErr", &Self::FTXErr);
}

QString TCreateParcelModelFromDGN::NumberToPropertyName(int number)
{
    return ParcelReaderPropertyName(number);
}

Tgis_ParcelModel* TCreateParcelModelFromDGN::GetParcelModel() const
{
    // The model is the tool's output; an output of another class reads as null here, which DoIt
    // reports as a missing model.
    return As<Tgis_ParcelModel>(GetOutput());
}

void TCreateParcelModelFromDGN::SetParcelModel(Tgis_ParcelModel* model)
{
    SetOutput(model);
}

void TCreateParcelModelFromDGN::Destroy()
{
    dgn_ = nullptr;
    Inherited::Destroy();
}

// Returns nothing, so that DoIt can set the error, show the message and leave in a single return
// statement.
void TCreateParcelModelFromDGN::Stop(const QString& message)
{
    FError = 1;
    ShowMessage(message);
}

TEntity* TCreateParcelModelFromDGN::GetLevel(const QString& level) const
{
    if (!dgn_ || level.isEmpty())
        return nullptr;
    // Level "5" matches an entity named "LEVEL 5"; the first match wins. An empty name, or no
    // drawing read yet, gives null.
    for (TEntity* entity : dgn_->ElementsOf<TEntity>()) {
        if (entity->GetName().compare("Level " + level, Qt::CaseInsensitive) == 0)
            return entity;
    }
    return nullptr;
}

TTransformation_Kolinearni2D* TCreateParcelModelFromDGN::GetTrafo()
{
    return &ReaderTrafo(*this, trafo_);
}

TTransformationTable* TCreateParcelModelFromDGN::GetTrafoTable()
{
    return GetTrafo()->GetTransformationTable();
}

// True also when there is nothing to move, and then FTrafoFinished stays false: the result says
// whether the run may go on, the flag whether points were moved. The points are changed in place,
// and FLIN_PAR must be set, which DoIt checks first.
bool TCreateParcelModelFromDGN::Transform(std::span<TDoubleCoord* const> points)
{
    FTrafoFinished = false;
    TMaps_SK* sheets = SheetsOfSystem(FCoordinateSystem, FGusterberg, FStepan);
    if (!FTrafoRequired || !sheets)
        return true;
    FTrafoFinished = SheetTransformation(*sheets, *GetTrafo()).MoveAll(*FLIN_PAR, points);
    return FTrafoFinished;
}

void TCreateParcelModelFromDGN::DoIt()
{
    FTXErr = 0;
    FError = 0;
    if (!GetParcelModel())
        return Stop(QString("Model parcel chybí nebo není modelem parcel") + kStops);
    if (!FARE_PAR || !FLIN_PAR)
        return Stop(QString("Povinný parametr ARE_PAR nebo LIN_PAR  chybí") + kStops);
    if (FFileName.isEmpty() || !FileExists(FFileName))
        return Stop("Soubor " + FFileName + " neexistuje" + kStops);

    SetProgressText("Načítání souboru...");
    // The previous drawing is let go before the new reading, so a failed run leaves no old levels
    // for GetLevel to find.
    dgn_ = nullptr;
    {
        const Owned<TDGNImport> reader = New<TDGNImport>();
        reader->FFileName = FFileName;
        reader->FAsTMPText = true;
        try {
            reader->DoIt();
        } catch (...) {
            std::ignore = reader->TakeOutput();  // the partial reading goes
            return Stop(QString("při načítání souboru nastala neznámá katastrofa") + kStops + "!");
        }
        dgn_ = OwnedAs<TRectEntity>(reader->TakeOutput());
        // A file that is no drawing was refused by the reader, which said why.
        if (!dgn_ && reader->FError >= 1) {
            FError = 1;
            return;
        }
    }
    // Counted before the run adds its own, since the layer may already hold parts that must not
    // pass for a result of this file.
    const int partsBefore = FARE_PAR->Count();

    SetProgressText("Tvorba modelu ...");
    // Starts far below zero, so a drawing without lines does not ask for a transformation. A
    // highest line at Y 1200 does, one at -1040000 does not.
    double top = -5000000;
    // Names without a level in the drawing are passed over. A line whose geometry has no rectangle
    // is still taken, but does not count towards the highest Y.
    auto takeLines = [&](const QString& levels, int kind, int colour, int symbol) {
        for (const QString& level : LevelNames(levels)) {
            TEntity* elements = GetLevel(level);
            if (!elements)
                continue;
            for (auto* line : elements->ElementsOf<TKavonLineElement>()) {
                line->FDruh = quint16(kind);
                line->FBarva = quint16(colour);
                line->FZnacka = quint16(symbol);
                if (auto* shape = As<TRectEntity>(line->GetGeometry()))
                    top = std::max(top, shape->GetMaxY());
                FLIN_PAR->AddElement(line);
            }
        }
    };
    SetProgressText("Příprava linií parcel... vrstvy " + FParcelyLevels);
    takeLines(FParcelyLevels, FLin_ParcelaGroup, FLin_ParcelaColor, FLin_ParcelaSymbol);
    SetProgressText("Příprava linií katastru... vrstvy " + FKatastrLevels);
    takeLines(FKatastrLevels, FLin_KatastrGroup, FLin_KatastrColor, FLin_KatastrSymbol);

    struct Text {
        TDoubleCoord at;
        QString text;
    };
    std::vector<Text> texts;
    auto takeTexts = [&](const QString& level, const QString& prefix) {
        if (TEntity* elements = GetLevel(level)) {
            for (auto* text : elements->ElementsOf<TtmpText>()) {
                // The middle of the rectangle stands for the text when its area is sought, not the
                // reference point, which may lie at the edge of the lettering.
                const TDoubleRect r = text->GetDoubleRect();
                texts.push_back({{(r.MinX + r.MaxX) / 2, (r.MinY + r.MaxY) / 2}, prefix + text->FText});
            }
        }
    };
    takeTexts(FTextParcelyLevel, {});
    // The minus is put before the text, so a building "12/3" is read later as number -12,
    // subnumber 3.
    takeTexts(FTextStavebniLevel, "-");
    if (TEntity* unitLevel = GetLevel(FTextKatastrLevel)) {
        if (const auto unitTexts = unitLevel->ElementsOf<TtmpText>(); !unitTexts.empty()) {
            bool ok = false;
            // A first text that is no number gives unit 1; with no text at all, the FKU_KOD set
            // beforehand stays.
            FKU_KOD = unitTexts.front()->FText.trimmed().toInt(&ok);
            if (!ok)
                FKU_KOD = 1;
        }
    }
    FTrafoRequired = top > 0;
    if (!FUserDialog.isEmpty()) {
        // Posted after FTrafoRequired is set, so the script can override it; messages must run
        // here, before Transform reads the settings.
        PostTextMsg(tm_Run, FUserDialog);
        LetMessagesRun(true);
        LetMessagesRun(true);
    }
    // These pointers lead into the texts vector, which must not grow or be reordered while they
    // are in use.
    std::vector<TDoubleCoord*> textPoints;
    for (Text& text : texts)
        textPoints.push_back(&text.at);
    if (!Transform(textPoints))
        return Stop("Kresba leží mimo listy zvolené soustavy, transformaci nelze dokončit" + kStops);
    if (auto* lines = As<TRectEntity>(FLIN_PAR.Get()))
        lines->Update();
    // A test run ends here without an error: the lines are in the layer and moved, but no areas or
    // parcels are made.
    if (FTest)
        return;

    SetProgressText("Tvorba ploch z liniové kresby ... " + FParcelyLevels);
    auto* lines = As<TRectEntity>(FLIN_PAR.Get());
    Owned<TEntity> areas = lines ? BuildAreasOfLines(*lines) : Owned<TEntity>();
    if (!areas)
        return Stop(QString("Z linií parcel nelze vytvořit plochy") + kStops);

    SetProgressText("Tvorba parcel z ploch a textů ");
    const Owned<TRectEntityQTree> tree = QTreeOf(*areas, "Areas QT");
    Tgis_ParcelModel& model = *GetParcelModel();
    // Zero stands for no unit, whether it was never set or was read from the drawing.
    if (FKU_KOD == 0)
        FKU_KOD = 1;
    model.CreateKatastrCislo(FKU_KOD);
    model.CreateSkupinaParcelCislo(1);
    int done = 0;
    for (const Text& text : texts) {
        if (++done % 50 == 0)
            LetMessagesRun();
        TRectEntity* found = FindEntryAt(*tree, text.at);
        if (!found) {
            // Counts texts over no entry at all; one that hits an entry other than an area is
            // skipped uncounted.
            ++FTXErr;
            continue;
        }
        auto* area = As<TAreaElement>(found);
        if (!area)
            continue;
        area->PlaceRefPoint(text.at);
        // "12/3" gives 12 and 3, "12" gives 12 and 0. Parts that are not whole numbers become 0,
        // as "3/4" does in "12/3/4".
        const int number = text.text.section(u'/', 0, 0).trimmed().toInt();
        const int subNumber = text.text.contains(u'/') ? text.text.section(u'/', 1).trimmed().toInt() : 0;
        AddParcelOfArea(model, *FARE_PAR, number, subNumber, FAre_ParcelaColor, area);
    }
    FinishParcelAreas(FARE_PAR.Get(), model);
    // A drawing without parcels would leave the project none.
    if (FARE_PAR->Count() == partsBefore)
        return Stop("Soubor " + FFileName + " neobsahuje žádnou parcelu" + kStops);
    TellNumbersOutsideAreas(FFileName, FTXErr);
}

} // namespace kib
