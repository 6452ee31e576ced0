/*
 * Reads one or two text map files made of records starting with "&" and fills a parcel model from
 * them. DoIt checks its inputs, then ReadFile hands each line to ProcessLine, where the level,
 * object, parcel and hole noted by earlier records decide what later ones mean. Finished lines go
 * to FLIN_PAR and texts to texts_. With FVGI set, parcels arise during reading and take their
 * borders as lines are finished; otherwise areas are built from the lines afterwards and numbered
 * by the texts inside them. A sheet transformation runs between reading and that last step.
 */
#include "app/exchange/cadastre/vgi_import.h"

#include "app/exchange/cadastre/parcel_parts.h"
#include "app/exchange/cadastre/sheet_transform.h"
#include "app/geomtools/areas/areas_from_lines.h"
#include "app/gis/cadastre/parcel_model.h"
#include "app/mapview/sheets/cadastral_sheets.h"
#include "draw/geometry/transformation.h"
#include "geo/kavon/elements.h"
#include "geo/network/finders.h"
#include "geo/space/area_element.h"
#include "geo/space/poly_element.h"
#include "geo/space/quad_tree.h"
#include "geo/space/quad_tree_tools.h"
#include "kernel/message.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/code_page.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/safe_file.h"
#include "platform/core/text_file.h"

#include <QRegularExpression>

namespace kib {

namespace {

const QString kStops = QStringLiteral(", operace končí");

// Runs of separators give no empty tokens, so a blank line gives an empty list and the carriage
// return of a CR LF line disappears.
QList<QByteArray> Tokens(const QByteArray& line)
{
    QList<QByteArray> tokens;
    QByteArray token;
    for (const char c : line) {
        if (c == '\0' || c == '\t' || c == ' ' || c == '\r' || c == '\n') {
            if (!token.isEmpty())
                tokens << token;
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.isEmpty())
        tokens << token;
    return tokens;
}

// Accepts a decimal comma, so "12,5" gives 12.5. An empty or unreadable token gives 0, which
// callers rely on for missing fields.
double Number(QByteArray token)
{
    token.replace(',', '.');
    return token.toDouble();
}

// The whole token must be a number: "12a" gives the fallback, not 12.
int Integer(const QByteArray& token, int otherwise = 0)
{
    bool ok = false;
    const int value = token.toInt(&ok);
    return ok ? value : otherwise;
}

/// "name=value", or nothing for a token without "=".
std::optional<std::pair<QByteArray, QByteArray>> Parameter(const QByteArray& token)
{
    // Only the first "=" splits, so a value may itself contain one.
    const qsizetype equals = token.indexOf('=');
    if (equals < 0)
        return std::nullopt;
    return std::pair{token.left(equals).trimmed(), token.mid(equals + 1).trimmed()};
}

} // namespace

KIB_PUBLISH(TCreateParcelModelFromDKM, "T_CreateParcelModel_Other")
{
    p.Property("ParcelModel", &Self::GetParcelModel, &Self::SetParcelModel);
    p.Field("ARE_PAR", &Self::FARE_PAR);
    p.Field("LIN_PAR", &Self::FLIN_PAR);
    p.Field("FileName", &Self::FFileName);
    p.Field("FileName1", &Self::FFileName1);
    PublishLooks(p);
    PublishSheetState(p, true);
    PublishSheets(p);
    // Reading this property creates the container if it does not exist yet, because GetHID adds it
    // on first use.
    p.Computed("HID", &Self::GetHID).Public();
    p.Method("AddIDBod", &Self::AddIDBod, {"aX", "aY", "aB", "aCislo"});
    p.Method("AddIDBodFinal", &Self::AddIDBodFinal, {"aX", "aY", "aB", "aCislo"});
    p.Field("RCoord", &Self::FRCoord);
    p.Field("VGI", &Self::FVGI);
    p.Field("TXErr", &Self::FTXErr);
    p.Field("X0", &Self::FX0).Public();
    p.Field("Y0", &Self::FY0).Public();
    p.Field("KVAL_B", &Self::FKVAL_B).Public();
}

QString TCreateParcelModelFromDKM::NumberToPropertyName(int number)
{
    return ParcelReaderPropertyName(number);
}

Tgis_ParcelModel* TCreateParcelModelFromDKM::GetParcelModel() const
{
    return As<Tgis_ParcelModel>(GetOutput());
}

void TCreateParcelModelFromDKM::SetParcelModel(Tgis_ParcelModel* model)
{
    SetOutput(model);
}

// Only records the error and shows the message; it does not end the run, so a caller must return
// after it.
void TCreateParcelModelFromDKM::Stop(const QString& message)
{
    FError = 1;
    ShowMessage(message);
}

TTransformation_Kolinearni2D* TCreateParcelModelFromDKM::GetTrafo()
{
    return &ReaderTrafo(*this, trafo_);
}

TTransformationTable* TCreateParcelModelFromDKM::GetTrafoTable()
{
    return GetTrafo()->GetTransformationTable();
}

TEntity* TCreateParcelModelFromDKM::GetHID()
{
    if (!hid_) {
        hid_ = Add<TOwnerEntity>();
        hid_->SetName("HID");
    }
    return hid_;
}

// First of two steps for a point: stores its FzX and FzY under the group and number. A number
// already present in the group keeps its first coordinates.
void TCreateParcelModelFromDKM::AddIDBod(double x, double y, const QString& group, const QString& number)
{
    auto* points = As<TEntity>(GetHID()->FindOrCreateElementName(TOwnerEntity::StaticClass(), group));
    if (!points || points->FindElementName(number))
        return;
    auto* point = points->Add<TIDBod>();
    point->SetName(number);
    point->FzX = x;
    point->FzY = y;
}

// Second step: completes a point made by AddIDBod with FcX and FcY and enters it in the
// transformation table. An unknown group or number is ignored; a repeated call changes the
// coordinates but does not enter the point twice.
void TCreateParcelModelFromDKM::AddIDBodFinal(double x, double y, const QString& group, const QString& number)
{
    auto* points = As<TEntity>(GetHID()->FindElementName(group));
    auto* point = points ? As<TIDBod>(points->FindElementName(number)) : nullptr;
    if (!point)
        return;
    point->FcX = x;
    point->FcY = y;
    if (!GetTrafoTable()->Contains(point))
        GetTrafoTable()->AddElement(point);
}

void TCreateParcelModelFromDKM::DoIt()
{
    FError = 0;
    FTXErr = 0;
    if (!GetParcelModel())
        return Stop(QString("Model parcel chybí nebo není modelem parcel") + kStops);
    if (!FARE_PAR || !FLIN_PAR)
        return Stop(QString("Povinný parametr ARE_PAR nebo LIN_PAR  chybí") + kStops);
    if (FFileName.isEmpty() || !FileExists(FFileName))
        return Stop("Soubor " + FFileName + " neexistuje" + kStops);
    // A flag set beforehand stands whatever the file is called; otherwise the extension decides,
    // in either letter case.
    if (!FVGI)
        FVGI = FFileName.toUpper().endsWith(".VGI");
    if (!FFileName1.isEmpty() && !FileExists(FFileName1))
        return Stop("Soubor " + FFileName1 + " neexistuje .. KONEC!");

    // FARE_PAR may already hold parts, so the count is taken before reading, and the check for a
    // map without parcels compares against it rather than against zero.
    texts_.clear();
    const int partsBefore = FARE_PAR->Count();
    SetProgressText("Načítání souboru...");
    if (!ReadFile(FFileName))
        return;
    if (!FFileName1.isEmpty()) {
        SetProgressText("Soubor č.2...");
        if (!ReadFile(FFileName1))
            return;
    }
    // Runs after reading, when the records have set the coordinate system and FTrafoRequired, and
    // before the transformation uses them, so a change made here still takes effect.
    if (!FUserDialog.isEmpty()) {
        PostTextMsg(tm_Run, FUserDialog);
        LetMessagesRun(true);
        LetMessagesRun(true);
    }
    FTrafoFinished = false;
    if (TMaps_SK* sheets = SheetsOfSystem(FCoordinateSystem, FGusterberg, FStepan); FTrafoRequired && sheets) {
        // These pointers reach into texts_, so the texts move together with the lines and still
        // lie in their areas afterwards. texts_ must not grow while they are in use.
        std::vector<TDoubleCoord*> points;
        for (Text& text : texts_)
            points.push_back(&text.at);
        if (!SheetTransformation(*sheets, *GetTrafo()).MoveAll(*FLIN_PAR, points))
            return Stop("Mapa leží mimo listy zvolené soustavy, transformaci nelze dokončit" + kStops);
        FTrafoFinished = true;
        // The parcels' areas follow their lines.
        for (auto* part : FARE_PAR->ElementsOf<TGeometryElement>()) {
            for (TAreaElement* area : part->GetGeometry() ? As<TAreaElement>(part->GetGeometry())->Parts()
                                                          : std::vector<TAreaElement*>{}) {
                area->ResetAndUpdate();
                for (TAreaElement* hole : area->Holes())
                    hole->ResetAndUpdate();
            }
            part->ResetAndUpdate();
        }
    }
    if (auto* lines = As<TRectEntity>(FLIN_PAR.Get()))
        lines->Update();

    SetProgressText("Tvorba modelu ...");
    if (!FVGI) {
        // This may call Stop, which returns here and not out of DoIt; the checks of FError below
        // keep a second message from following.
        CreateParcelsOfTexts();
    } else {
        auto* areas = As<TRectEntity>(FARE_PAR.Get());
        if (areas)
            areas->Update();
        const Owned<TMultiAreaPointPlacer> placer = New<TMultiAreaPointPlacer>();
        placer->SetInput(FARE_PAR);
        placer->DoIt();
        GetParcelModel()->UpdateAll();
    }
    // A map without parcels, such as a file of another kind, would leave the project none.
    if (FError < 1 && FARE_PAR->Count() == partsBefore)
        return Stop("Soubor " + FFileName + " neobsahuje žádnou parcelu" + kStops);
    if (FError < 1)
        TellNumbersOutsideAreas(FFileName, FTXErr);
}

bool TCreateParcelModelFromDKM::ReadFile(const QString& fileName)
{
    QByteArray bytes;
    try {
        // The qualification is needed: the member of the same name would otherwise hide the free
        // function.
        bytes = kib::ReadFile(fileName);
    } catch (...) {
        Stop(QString("při načítání souboru nastala neznámá katastrofa") + kStops + "!");
        return false;
    }
    // A file that an editor saved with a byte-order mark holds its texts in UTF-8 or UTF-16.
    utf8_ = TakeByteOrderMark(bytes);
    // Level, object and open line start afresh, so the second file does not continue the last
    // object of the first.
    lastLevel_ = 0;
    lastObject_.clear();
    line_ = nullptr;
    lineReading_ = false;
    int lines = 0;
    for (const QByteArray& line : bytes.split('\n')) {
        ProcessLine(line);
        if (++lines % 1000 == 0)
            LetMessagesRun();
    }
    // A line still open at the end of the file is finished, not lost.
    FinishLineElement();
    return true;
}

// Tells whether coordinate lines count at this place: inside a KLADPAR object with FVGI, otherwise
// at level 1 as set by the last &U record.
bool TCreateParcelModelFromDKM::TakesBody() const
{
    return FVGI ? lastObject_ == u"KLADPAR" : lastLevel_ == 1;
}

void TCreateParcelModelFromDKM::ProcessLine(const QByteArray& line)
{
    const QList<QByteArray> tokens = Tokens(line);
    if (tokens.isEmpty())
        return;
    const QByteArray& first = tokens[0];
    if (!first.startsWith('&')) {
        if (!TakesBody())
            return;
        if (first == "P") {
            FinishLineElement();
            StartLineElement();
            ReadPoint(tokens, 1);
        } else if (first == "NL") {
            // The open line must be finished before the hole flag changes, since FinishLineElement
            // uses that flag to choose between the hole and the outer border.
            FinishLineElement();
            SetHoleReading(!holeReading_);
            StartLineElement();
            ReadPoint(tokens, 1);
        } else if (first == "L") {
            ReadPoint(tokens, 1);
        }
        return;
    }

    // Any "&" record ends the open line, and does so before the switch changes the object, parcel
    // or hole the line belongs to.
    FinishLineElement();
    if (first.size() < 2)
        return;
    auto token = [&](qsizetype i) { return i < tokens.size() ? tokens[i] : QByteArray(); };
    switch (first[1]) {
    case 'V': {
        FKVAL_B = 3;
        if (tokens.size() < 2)
            break;
        static const QRegularExpression digits("\\d+");
        // Takes the first run of digits in the token, so "KU612345" gives 612345; a token without
        // digits gives 0.
        FKU_KOD = digits.match(QString::fromLatin1(token(1))).captured().toInt();
        FX0 = Number(token(2));
        FY0 = Number(token(3));
        // The trailing tokens are told apart by length: "4" sets FKVAL_B to 4, while "612345",
        // having at least four characters, replaces FKU_KOD.
        for (qsizetype i = 4; i < tokens.size(); ++i) {
            if (tokens[i].size() < 4)
                FKVAL_B = Integer(tokens[i], 3);
            else
                FKU_KOD = Integer(tokens[i]);
        }
        // The unit and group must exist before the first &A record, because StartParcel ignores
        // parcels while the model has no current unit. Without FVGI, CreateParcelsOfTexts creates
        // them later.
        if (FVGI) {
            GetParcelModel()->CreateKatastrCislo(FKU_KOD);
            GetParcelModel()->CreateSkupinaParcelCislo(1);
        }
        break;
    }
    case 'D':
        for (qsizetype i = 1; i < tokens.size(); ++i) {
            const auto parameter = Parameter(tokens[i]);
            if (!parameter)
                break;
            if (parameter->first == "S") {
                FCoordinateSystem = Integer(parameter->second);
                if (FCoordinateSystem == 2 || FCoordinateSystem == 3)
                    FTrafoRequired = true;
                break;
            }
        }
        break;
    case 'R':
        // Coordinates are offsets from FX0 and FY0 only when the seventh token is "R". A record of
        // six tokens switches this off, and a shorter one leaves it as it was.
        if (tokens.size() >= 6)
            FRCoord = tokens.size() >= 7 && tokens[6] == "R";
        break;
    case 'U':
        lastLevel_ = Integer(token(1));
        break;
    case 'O':
        lastObject_ = QString::fromLatin1(token(1)).toUpper();
        // Each object starts outside any hole.
        SetHoleReading(false);
        parcelReading_ = false;
        break;
    case 'A':
        if (const auto parameter = Parameter(token(1)); parameter && parameter->first == "PARCIS")
            StartParcel(QString::fromLatin1(parameter->second));
        break;
    case 'L':
        // After a parcel's text, "&L P" turns the object into "-", so its coordinate lines and
        // further texts are skipped until the next &O record.
        if (FVGI && lastObject_ == u"TEXT") {
            if (token(1) == "P")
                lastObject_ = "-";
            break;
        }
        if (TakesBody() && token(1) == "P") {
            StartLineElement();
            ReadPoint(tokens, 2);
        }
        break;
    case 'T': {
        if (!(FVGI ? lastObject_ == u"KLADPAR" : lastLevel_ == 2) || tokens.size() < 4)
            break;
        double a = Number(token(1)), b = Number(token(2));
        if (FRCoord) {
            a += FX0;
            b += FY0;
        }
        QString text = utf8_ ? QString::fromUtf8(token(3)) : FromWindows1250(token(3));
        // Drops the first and last character, the enclosing quotes: "123/4" in quotes becomes
        // 123/4.
        text = text.mid(1, text.size() - 2);
        for (qsizetype i = 4; i < tokens.size(); ++i) {
            const auto parameter = Parameter(tokens[i]);
            if (!parameter)
                break;
            // Kind 28 is marked by a minus sign: 45/2 becomes -45/2, which CreateParcelsOfTexts
            // later reads as number -45 with subnumber 2.
            if (parameter->first == "K") {
                if (Integer(parameter->second) == 28)
                    text.prepend(u'-');
                break;
            }
        }
        // Negated just as ReadPoint negates line points, so that texts and lines share one
        // coordinate system.
        texts_.push_back({{-a, -b}, text});
        parcelReading_ = false;
        if (FVGI)
            lastObject_ = "TEXT";
        break;
    }
    default:
        break;
    }
}

void TCreateParcelModelFromDKM::StartParcel(const QString& number)
{
    Tgis_ParcelModel& model = *GetParcelModel();
    if (!model.GetActualKatastr())
        return;
    // "123.4" gives number 123 and subnumber 4; without a dot the subnumber is 0.
    Tgis_Parcela& parcel = *model.CreateParcelaCislo(number.section(u'.', 0, 0).toInt(),
                                                     number.section(u'.', 1, 1).toInt(), 0);
    parcel.FBarva = FAre_ParcelaColor;
    parcel.FZnacka = 1;
    Tgis_ParcelaCast& part = *parcel.CreateParCast();
    part.FBarva = FAre_ParcelaColor;
    part.FZnacka = 1;
    Owned<TPolyLineAreaElement> area = New<TPolyLineAreaElement>();
    // The part takes the area over on the next line; this plain pointer stays behind so that later
    // lines and holes can be added to it.
    lastArea_ = area.Get();
    part.SetGeometry(area.Release());
    if (!FARE_PAR->Contains(&part))
        FARE_PAR->AddElement(&part);
    parcelReading_ = true;
}

// Either way the previous hole is forgotten. A new one is attached to the current area only while
// a parcel is being read; otherwise just the flag changes.
void TCreateParcelModelFromDKM::SetHoleReading(bool on)
{
    holeReading_ = on;
    lastHole_ = nullptr;
    if (on && parcelReading_ && lastArea_) {
        Owned<TPolyLineAreaElement> hole = New<TPolyLineAreaElement>();
        lastHole_ = hole.Get();
        lastArea_->AddHole(hole.Release());
    }
}

// Replaces any open line without storing it, so FinishLineElement has to run first. Kind 219, a
// parcel boundary, holds until a point's K parameter says otherwise.
void TCreateParcelModelFromDKM::StartLineElement()
{
    line_ = New<TPolyLineElement>();
    lineReading_ = true;
    lineAccuracy_ = 0;
    lineKind_ = 219;
}

// `from` is the index of the first coordinate: 1 for "P a b", 2 for "&L P a b". A missing
// coordinate counts as 0, and points arriving with no open line are ignored.
void TCreateParcelModelFromDKM::ReadPoint(const QList<QByteArray>& tokens, qsizetype from)
{
    if (!lineReading_ || !line_)
        return;
    double a = from < tokens.size() ? Number(tokens[from]) : 0;
    double b = from + 1 < tokens.size() ? Number(tokens[from + 1]) : 0;
    if (FRCoord) {
        a += FX0;
        b += FY0;
    }
    // With FRCoord on, FX0 = 1000000 and a = 250.5, the stored value is -1000250.5.
    line_->AddXY(-a, -b);
    for (qsizetype i = from + 2; i < tokens.size(); ++i) {
        const auto parameter = Parameter(tokens[i]);
        if (!parameter)
            break;
        // The line keeps the highest T of its points but the last K, of which only the first three
        // characters count: "21901" gives 219.
        if (parameter->first == "T")
            lineAccuracy_ = std::max(lineAccuracy_, Integer(parameter->second));
        else if (parameter->first == "K")
            lineKind_ = Integer(parameter->second.left(3), 219);
    }
}

void TCreateParcelModelFromDKM::FinishLineElement()
{
    if (!lineReading_ || !line_) {
        lineReading_ = false;
        return;
    }
    // The line is moved out and the members reset before anything can return, so the next line
    // starts clean even when this one is dropped for having fewer than two points.
    Owned<TPolyLineElement> line = std::move(line_);
    lineReading_ = false;
    const int kind = FVGI ? 219 : lineKind_;
    const int accuracy = lineAccuracy_;
    lineAccuracy_ = 0;
    lineKind_ = 219;
    if (line->Count() < 2)
        return;
    line->Update();
    line->CalculateLabelProps();
    // The area or hole gets the same line object that goes into FLIN_PAR below. Moving the lines
    // therefore changes the parcel borders too, and DoIt resets the areas after a transformation.
    if (FVGI) {
        if (holeReading_ && lastHole_)
            lastHole_->AddBorder(line.Get());
        else if (parcelReading_ && lastArea_)
            lastArea_->AddBorder(line.Get());
    }
    Owned<TKavonLineElement> element = New<TKavonLineElement>();
    const bool parcelLine = kind == 219;
    element->FDruh = quint16(parcelLine ? FLin_ParcelaGroup : FLin_KatastrGroup);
    element->FBarva = quint16(parcelLine ? FLin_ParcelaColor : FLin_KatastrColor);
    element->FZnacka = quint16(parcelLine ? FLin_ParcelaSymbol : FLin_KatastrSymbol);
    element->FPresnost = quint8(accuracy & 0xff);
    element->SetGeometry(line.Release());
    FLIN_PAR->Adopt(std::move(element));
}

void TCreateParcelModelFromDKM::CreateParcelsOfTexts()
{
    auto* lines = As<TRectEntity>(FLIN_PAR.Get());
    // Null both when FLIN_PAR is not a TRectEntity and when no areas can be built; the two cases
    // share one message.
    Owned<TEntity> areas = lines ? BuildAreasOfLines(*lines) : Owned<TEntity>();
    if (!areas)
        return Stop(QString("Z linií parcel nelze vytvořit plochy") + kStops);
    const Owned<TRectEntityQTree> tree = QTreeOf(*areas, "Areas QT");
    Tgis_ParcelModel& model = *GetParcelModel();
    // A map that gave no unit code is filed under unit 1.
    model.CreateKatastrCislo(FKU_KOD == 0 ? 1 : FKU_KOD);
    model.CreateSkupinaParcelCislo(1);
    for (const Text& text : texts_) {
        TRectEntity* found = FindEntryAt(*tree, text.at);
        if (!found) {
            // Numbers lying in no area are skipped and counted; DoIt passes the count to
            // TellNumbersOutsideAreas.
            ++FTXErr;
            continue;
        }
        auto* area = As<TAreaElement>(found);
        if (!area)
            continue;
        // "-45/2" gives -45 and 2; a text without a slash, or with an unreadable part, gives 0
        // there.
        AddParcelOfArea(model, *FARE_PAR, text.text.section(u'/', 0, 0).trimmed().toInt(),
                        text.text.section(u'/', 1, 1).trimmed().toInt(), FAre_ParcelaColor, area);
    }
    FinishParcelAreas(FARE_PAR.Get(), model);
}

} // namespace kib
