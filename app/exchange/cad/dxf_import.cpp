/*
 * Turns the lines, polylines, arcs, circles and block insertions of a text drawing into polylines
 * in the layer FLines. DoIt loads the bytes and reads them as pairs, a group code on one line and
 * its value on the next; sections, tables, blocks and entities are nested readers over the one
 * current pair. A reader ends at a pair of code 0 that belongs to the next entity, and
 * FNextEntityReady tells the caller to use that pair before reading another. Blocks are kept as
 * trees of lines, which an insertion copies, so a block has to be read before it is inserted. A
 * broken or refused reading takes its lines back out of the layer.
 */
#include "app/exchange/cad/dxf_import.h"

#include "app/exchange/cad/arc_angles.h"

#include "geo/kavon/elements.h"
#include "geo/space/poly_element.h"
#include "kernel/global_settings.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/code_page.h"
#include "platform/core/error.h"
#include "platform/core/map_place.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/safe_file.h"
#include "platform/core/text_file.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <numbers>

namespace kib {

KIB_PUBLISH(TDxfImport, "t_DxfImp")
{
    p.Field("FileName", &Self::FFileName);
    p.Field("Lines", &Self::FLines);
    p.Field("ActualEntity", &Self::FActualEntity).Public();
    p.Field("NextEntityReady", &Self::FNextEntityReady).Public();
    p.Computed("Blocks", &Self::GetBlocks);
    p.Computed("Entities", &Self::GetEntities);
}

using namespace arc_angles;

namespace {

constexpr double kTwoPi = kTurn;
constexpr double kTolerance = 0.005;
/// No arc is cut finer, however large its radius.

// What each kind of entity becomes: kind, colour.
constexpr int kLine[] = {1, 13};
constexpr int kPolyline[] = {1, 11};
constexpr int kArc[] = {2, 9};
constexpr int kCircle[] = {3, 8};
constexpr int kInserted[] = {5, 11};

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

} // namespace

// Created on first request, so an insertion in a drawing without blocks searches an empty holder
// and finds nothing.
TEntity* TDxfImport::GetBlocks()
{
    if (!FBlocks)
        FBlocks = AddNamed<TOwnerEntity>("BLOCKS");
    return FBlocks;
}

// Holds one entry for each kind of entity met, not the entities themselves.
TEntity* TDxfImport::GetEntities()
{
    if (!FEntities)
        FEntities = AddNamed<TOwnerEntity>("ENTITIES");
    return FEntities;
}

void TDxfImport::DoIt()
{
    Inherited::DoIt();
    FError = 0;
    if (!FileExists(FFileName))
        return ShowMessage("Soubor \"" + FFileName + "\" neexistuje");
    if (!FLines)
        return ShowMessage("LINES není definováno!");

    // A file that cannot be read is refused as one that is no drawing is: the caller frees the layer it gave.
    try {
        bytes_ = ReadFile(FFileName);
    } catch (const FileError& error) {
        FError = 1;
        return ShowError(error.Text());
    }
    // A drawing that an editor saved with a byte-order mark holds its texts in UTF-8 or UTF-16.
    utf8_ = TakeByteOrderMark(bytes_);
    const qsizetype size = bytes_.size();
    // Everything that one run gathers starts anew here, since the same object may read again.
    next_ = 0;
    read_ = reported_ = 0;
    // Progress and the user's break are looked at about fifty times in a file; a very short file
    // still gets a step of at least 1.
    step_ = std::max<qint64>(1, size / 50);
    endOfFile_ = sawEnd_ = false;
    FNextEntityReady = false;
    insertedLines_ = insertedPoints_ = 0;
    refusedBlock_.reset();
    leftOut_.clear();
    broken_ = false;
    // Lines are added behind those that the layer already has, so this index is enough to take
    // back exactly what the run added.
    const int linesBefore = FLines->Count();

    const ProgressScope progress(*this, "DXF Import: " + FFileName, int(size));
    bool sections = false;
    // Once the reading is broken off or a block is refused, ReadGroupValue gives no more pairs, so
    // all nested readers return by themselves and the cause is sorted out after the loop.
    while (ReadGroupValue()) {
        if (code_ == 0 && value_ == "SECTION") {
            sections = true;
            ReadSection();
        } else if (code_ == 0 && value_ == "EOF") {
            sawEnd_ = true;
            break;
        }
    }
    bytes_.clear();
    // The raw value is a view into the bytes just cleared.
    raw_ = {};
    if (broken_) {
        FError = 1;
        BreakHeard();
        SetBreak(false);
        TakeBackLinesFrom(linesBefore);
        return PostProtocolLine("Import výkresu " + FFileName + " byl přerušen, nic z něj nebylo načteno.");
    }
    if (refusedBlock_) {
        FError = 1;
        TakeBackLinesFrom(linesBefore);
        return ShowError(QString("Výkres \"%1\" nebyl načten: vložení bloku \"%2\" by vytvořilo víc než %3 "
                                 "čar nebo %4 bodů (bloky vložené do bloků). Meze dávají nastavení "
                                 "DxfMaxInsertedLines a DxfMaxInsertedPoints.")
                             .arg(FFileName, *refusedBlock_, FormatFloat(u"#,##0", DxfMaxInsertedLines),
                                  FormatFloat(u"#,##0", double(DxfMaxInsertedPoints))));
    }
    // Lines are made only inside a section, so there is nothing to take back here.
    if (!sections) {
        FError = 1;
        return ShowError("Soubor \"" + FFileName + "\" není výkres DXF.");
    }
    // A vertex of 1E300 would stretch the layer over what no view can show, so that a view of all shows nothing.
    if (const std::optional<TDoubleCoord> far = FarVertexFrom(linesBefore)) {
        FError = 1;
        TakeBackLinesFrom(linesBefore);
        return ShowError(QString("Výkres \"%1\" nebyl načten: souřadnice %2, %3 nejsou místem na mapě.")
                             .arg(FFileName, QString::number(far->X, 'g', 6), QString::number(far->Y, 'g', 6)));
    }
    ReportLeftOut();
    // Without the EOF pair the file was cut short. Unlike the refusals above, this keeps the
    // lines.
    if (!sawEnd_) {
        FError = 1;
        ShowError("Soubor \"" + FFileName + "\" končí předčasně; načteno je, co bylo před koncem.");
    }
}

// Only what was left out of the layer itself is told. What was left out of a block counts here
// once it is inserted, because ReadInsert adds the block's counts to those of its target; a block
// that is never inserted is not mentioned.
void TDxfImport::ReportLeftOut() const
{
    const auto drawing = leftOut_.find(FLines.Get());
    if (drawing == leftOut_.end())
        return;
    if (const NameCounts& kinds = drawing->second.kinds; !kinds.Empty())
        PostProtocolLine(QString("Z výkresu \"%1\" se nenačetly entity, které import nečte: %2")
                             .arg(FFileName, kinds.Listed()));
    if (const NameCounts& blocks = drawing->second.missingBlocks; !blocks.Empty())
        PostProtocolLine(QString("Z výkresu \"%1\" se nenačetla vložení bloků, které výkres nemá: %2")
                             .arg(FFileName, blocks.Listed()));
}

// Gives the first such vertex among the lines added by this run; lines that were there before are
// not judged.
std::optional<TDoubleCoord> TDxfImport::FarVertexFrom(int first) const
{
    for (int index = first; index < FLines->Count(); ++index)
        if (const auto* line = GeometryOf<TPolyLineElement>(FLines->Get(index)))
            for (const TDoubleCoord& vertex : line->Coords())
                if (!IsPlaceOnMap(vertex.X, vertex.Y))
                    return vertex;
    return std::nullopt;
}

// The elements are noted first and freed in one pass, because the condition is given the element
// and not its index. The layer's rectangle is then measured again, as it had grown by the lines
// now gone.
void TDxfImport::TakeBackLinesFrom(int first)
{
    std::unordered_set<const TElement*> added;
    for (int index = first; index < FLines->Count(); ++index)
        added.insert(FLines->Get(index));
    FLines->FreeElementsIf([&](TElement* element) { return added.contains(element); });
    if (auto* target = As<TRectEntity>(FLines.Get()))
        target->Update();
}

namespace {

/// The blanks that a line is trimmed of: those of the code page's characters that are white space.
bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r') || c == '\xA0';
}

/// The number of a group code: nearly always a few plain digits, read here without the general parsing.
int GroupCode(QByteArrayView line)
{
    if (line.isEmpty() || line.size() > 4)
        return TryStrToInt(FromWindows1250(line)).value_or(-1);
    int code = 0;
    for (const char c : line) {
        if (c < '0' || c > '9')
            return TryStrToInt(FromWindows1250(line)).value_or(-1);
        code = code * 10 + (c - '0');
    }
    return code;
}

} // namespace

// Gives the next line without its blanks, as a view that is valid only while bytes_ is unchanged.
// An empty line is an empty view; no value means the end, a break or a refusal. A last line
// without a line end is still given.
std::optional<QByteArrayView> TDxfImport::NextLine()
{
    const qsizetype size = bytes_.size();
    if (refusedBlock_ || broken_ || next_ >= size)
        return std::nullopt;
    const char* const text = bytes_.constData();
    const auto* newline = static_cast<const char*>(std::memchr(text + next_, '\n', size_t(size - next_)));
    const qsizetype end = newline ? newline - text : size;
    qsizetype first = next_;
    qsizetype last = end;
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    const QByteArrayView line(text + first, last - first);
    // May point one past the size after the last line, which the test at the top takes as the end.
    next_ = end + 1;
    // Counts the trimmed line and two characters for its end. It only measures progress; the place
    // in the data is next_.
    read_ += line.size() + 2;
    return line;
}

// Reads a line such as "  10\r\n" as code 10 and moves behind it. On false nothing has changed, so
// NextLine can read the same line from its start. That happens with five digits, a sign, a blank
// behind the number or a last line without a line end.
bool TDxfImport::PlainCodeLine()
{
    const char* const text = bytes_.constData();
    const qsizetype size = bytes_.size();
    qsizetype at = next_;
    while (at < size && text[at] == ' ')
        ++at;
    const qsizetype first = at;
    int code = 0;
    for (; at < size && at - first < 4; ++at) {
        // A character below '0' wraps round to a very large unsigned number, so one comparison
        // rejects both sides.
        const unsigned digit = unsigned(text[at]) - unsigned('0');
        if (digit > 9)
            break;
        code = code * 10 + int(digit);
    }
    const qsizetype last = at;
    if (at < size && text[at] == '\r')
        ++at;
    if (last == first || at >= size || text[at] != '\n')
        return false;
    code_ = code;
    next_ = at + 1;
    read_ += last - first + 2;
    return true;
}

bool TDxfImport::ReadGroupValue()
{
    // A code is nearly always blanks, a few digits and the end of the line; any other line is read in full.
    if (refusedBlock_ || broken_ || !PlainCodeLine()) {
        const std::optional<QByteArrayView> codeLine = NextLine();
        if (!codeLine) {
            endOfFile_ = true;
            return false;
        }
        code_ = GroupCode(*codeLine);
    }
    // A code without a value line counts as the end of the file.
    const std::optional<QByteArrayView> valueLine = NextLine();
    if (!valueLine) {
        endOfFile_ = true;
        return false;
    }
    raw_ = *valueLine;
    // From here value_ still holds an older text until GroupValue is called. Only for code 0 is it
    // set at once, so value_ may be compared directly only after code_ == 0 has been checked.
    decoded_ = false;
    if (code_ == 0) {
        // The names of entities are compared again and again; a plain one is put in capitals where it stands.
        if (std::ranges::all_of(raw_, [](char c) { return uchar(c) < 0x80; })) {
            value_.resize(raw_.size());
            std::ranges::transform(raw_, value_.begin(), [](char c) {
                return QChar(char16_t(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
            });
        } else {
            // Any byte from 0x80 up needs the code page of the file before it can be put in
            // capitals.
            value_ = (utf8_ ? QString::fromUtf8(raw_) : FromWindows1250(raw_)).toUpper();
        }
        decoded_ = true;
    }
    if (read_ - reported_ >= step_) {
        reported_ = read_;
        SetProgress(int(read_));
        LetMessagesRun();
        // Takes effect at the next pair; the one just read is still handled.
        broken_ = BreakWork();
    }
    return true;
}

// Decodes the value when it is first asked for, so pairs that no reader uses cost nothing. The
// reference shows the current pair only, and a caller that needs the text longer copies it.
const QString& TDxfImport::GroupValue() const
{
    if (!decoded_ && utf8_) {
        value_ = QString::fromUtf8(raw_);
        decoded_ = true;
    }
    if (!decoded_) {
        value_.resize(raw_.size());
        std::ranges::transform(raw_, value_.begin(),
                               [](char c) { return QChar(DecodeChar(quint8(c), CodePage::Windows1250)); });
        decoded_ = true;
    }
    return value_;
}

// The closing pair stays current, so an outer loop that asks again after an inner reader has
// returned sees the same end. The end of the file counts too, or a cut file would never leave
// these loops.
bool TDxfImport::EndOfSection() const
{
    return endOfFile_ || (code_ == 0 && value_ == "ENDSEC");
}

bool TDxfImport::EndOfTable() const
{
    return endOfFile_ || (code_ == 0 && value_ == "ENDTAB");
}

// Reads "-12.5" by setting the sign aside and putting it back on 12.5. "12,5" fails the first two
// attempts and is read as 12.5 once the comma is replaced. A text that is no number gives 0.
double TDxfImport::Number() const
{
    // Nearly every number is a plain decimal, read from its bytes; the rest take the general parsing.
    std::string_view digits(raw_.data(), size_t(raw_.size()));
    const bool negative = digits.starts_with('-');
    if (negative || digits.starts_with('+'))
        digits.remove_prefix(1);
    if (const std::optional<double> number = ShortDecimal(digits, '.'))
        return negative ? -*number : *number;
    // A comma stops the reading, so a number read without one is the answer, and only a text that is not
    // one is searched for commas.
    const QString& value = GroupValue();
    if (const std::optional<double> number = TryStrToFloat(value, u'.'))
        return *number;
    if (!value.contains(','))
        return 0;
    QString text = value;
    text.replace(',', '.');
    return TryStrToFloat(text, u'.').value_or(0);
}

// Shared by sections and tables: finds the pair of code 2 that names the part, posts the name and
// runs its reader. A part without a reader is read through to its end, so that its contents are
// not taken for something else. If the end comes before a name, nothing is done.
void TDxfImport::ReadNamedPart(bool (TDxfImport::*atEnd)() const, const QString& caption,
                               std::initializer_list<PartReader> readers)
{
    while (ReadGroupValue() && !(this->*atEnd)()) {
        if (code_ != 2)
            continue;
        // Only values of code 0 are in capitals already, so a name has to be converted for the
        // comparison.
        const QString name = GroupValue().toUpper();
        PostProtocolLine(caption + name);
        const auto reader =
            std::ranges::find_if(readers, [&](const PartReader& part) { return name == part.name; });
        if (reader != readers.end())
            (this->*reader->read)();
        else
            while (ReadGroupValue() && !(this->*atEnd)()) {
            }
        return;
    }
}

void TDxfImport::ReadSection()
{
    ReadNamedPart(&TDxfImport::EndOfSection, "SECTION: ",
                  {{"TABLES", &TDxfImport::ReadTABLES},
                   {"ENTITIES", &TDxfImport::ReadENTITIES},
                   {"BLOCKS", &TDxfImport::ReadBlocks}});
}

void TDxfImport::ReadTABLES()
{
    while (ReadGroupValue() && !EndOfSection()) {
        if (code_ == 0 && value_ == "TABLE")
            ReadTable();
    }
}

void TDxfImport::ReadTable()
{
    ReadNamedPart(&TDxfImport::EndOfTable,
                  "   Table: ", {{"LTYPE", &TDxfImport::ReadLTYPE}, {"LAYER", &TDxfImport::ReadLAYER}});
}

// Line types go to the protocol only. The line is posted when the description comes, with the name
// read before it.
void TDxfImport::ReadLTYPE()
{
    QString name;
    QString description;
    while (ReadGroupValue() && !EndOfTable()) {
        if (code_ == 0 && value_ == "LTYPE") {
            name.clear();
            description.clear();
        } else if (code_ == 2) {
            name = GroupValue();
        } else if (code_ == 3) {
            description = GroupValue();
            PostProtocolLine("      LTYPE: " + name + " [" + description + "]");
        }
    }
}

// Layers too are only told in the protocol, posted at the line type with the name and colour that
// came before it.
void TDxfImport::ReadLAYER()
{
    QString name;
    QString lineType;
    QString colour;
    while (ReadGroupValue() && !EndOfTable()) {
        if (code_ == 0 && value_ == "LAYER") {
            name.clear();
            lineType.clear();
        } else if (code_ == 2) {
            name = GroupValue();
        } else if (code_ == 62) {
            colour = GroupValue();
        } else if (code_ == 6) {
            lineType = GroupValue();
            PostProtocolLine("      LAYER: " + name + " [" + lineType + "]" + colour);
        }
    }
}

void TDxfImport::ReadBlocks()
{
    while (!EndOfSection()) {
        // A pair that a reader left behind is used first. Reading another here would lose the
        // start of an entity.
        if (!FNextEntityReady && !ReadGroupValue())
            break;
        FNextEntityReady = false;
        if (EndOfSection())
            break;
        if (code_ == 0 && value_ == "BLOCK")
            ReadBlock();
    }
}

// Reads one block into a tree of its own. While it runs, FActualEntity is the block, so the entity
// readers add their lines there and not to the layer.
void TDxfImport::ReadBlock()
{
    TRectEntity* block = GetBlocks()->Add<TRectEntity>();
    FActualEntity = block;
    TDoubleCoord base{0, 0};
    // Name and base point come before the first entity. An entity that has no reader leaves its
    // pairs to this loop, and without the flag its codes 2, 10 and 20 would change the name or the
    // base.
    bool inEntities = false;
    while (!endOfFile_) {
        if (!FNextEntityReady && !ReadGroupValue())
            break;
        FNextEntityReady = false;
        if (code_ == 0 && value_ == "ENDBLK") {
            GetEntities()->FindOrCreateElementName(TOwnerEntity::StaticClass(), value_);
            break;
        }
        if (code_ == 0) {
            inEntities = true;
            ReadEntity();
        } else if (!inEntities && code_ == 2) {
            block->SetName(GroupValue());
        } else if (!inEntities && code_ == 10) {
            base.X = Number();
        } else if (!inEntities && code_ == 20) {
            base.Y = Number();
        }
    }
    block->Update();
    // ReadInsert takes the base from here, and so it is kept for every block, whether or not the
    // block is valid.
    bases_[block] = base;
    if (block->GetIsValid()) {
        block->SetAbsRefX(base.X);
        block->SetAbsRefY(base.Y);
    }
    // Entities that follow the block belong to the layer again.
    FActualEntity = FLines;
}

void TDxfImport::ReadENTITIES()
{
    // Needed in a drawing without blocks as well, where nothing has set the target yet.
    FActualEntity = FLines;
    while (!EndOfSection()) {
        if (!FNextEntityReady && !ReadGroupValue())
            break;
        FNextEntityReady = false;
        if (EndOfSection())
            break;
        ReadEntity();
    }
}

// Does nothing for a pair whose code is not 0. The pairs of an entity without a reader are stepped
// over in this way, one call of the loop for each.
void TDxfImport::ReadEntity()
{
    if (code_ != 0)
        return;
    GetEntities()->FindOrCreateElementName(TOwnerEntity::StaticClass(), value_);
    if (value_ == "ARC")
        ReadArc();
    else if (value_ == "CIRCLE")
        ReadCircle();
    else if (value_ == "INSERT")
        ReadInsert();
    else if (value_ == "LINE")
        ReadLine();
    else if (value_ == "LWPOLYLINE")
        ReadLWPolyLine();
    else if (value_ == "POLYLINE")
        ReadPolyLine();
    else if (value_ != "SEQEND") // the end of an insertion's attributes, which holds nothing itself
        leftOut_[FActualEntity.Get()].kinds.Add(value_);
}

// Gives each pair of the current entity to take, which looks at code_ and asks for the value it
// needs. The pair of code 0 that ends the entity stays current and is flagged for the caller; at
// the end of the file the flag stays down.
template <class Take>
void TDxfImport::ReadEntityPairs(Take take)
{
    while (ReadGroupValue()) {
        if (code_ == 0) {
            FNextEntityReady = true;
            return;
        }
        take();
    }
}

// The line belongs to the current target from here on, before it has any vertex. Whoever calls
// this fills it and then calls Finish.
TKavonLineElement& TDxfImport::NewLine(int kind, int colour, const QString& name)
{
    Owned<TKavonLineElement> element = New<TKavonLineElement>();
    element->FDruh = quint16(kind);
    element->FBarva = quint16(colour);
    element->FZnacka = 0;
    if (!name.isEmpty())
        element->SetName(name);
    element->SetGeometry(New<TPolyLineElement>().Release());
    return *static_cast<TKavonLineElement*>(FActualEntity->Adopt(std::move(element)));
}

void TDxfImport::Finish(TKavonLineElement& element)
{
    // Placing the label measures the line's rectangle first.
    static_cast<TPolyLineElement*>(element.GetGeometry())->CalculateLabelProps();
    if (auto* target = As<TRectEntity>(FActualEntity.Get()))
        target->UpdateRect(&element);
}

void TDxfImport::ReadLine()
{
    TKavonLineElement& element = NewLine(kLine[0], kLine[1]);
    auto* line = static_cast<TPolyLineElement*>(element.GetGeometry());
    // Both ends exist before the pairs are read, so the four codes may come in any order, and a
    // coordinate that is missing stays 0.
    line->AddXY(0, 0);
    line->AddXY(0, 0);
    ReadEntityPairs([&] {
        switch (code_) {
        case 10:
            line->SetX(0, Number());
            break;
        case 20:
            line->SetY(0, Number());
            break;
        case 11:
            line->SetX(1, Number());
            break;
        case 21:
            line->SetY(1, Number());
            break;
        default:
            break;
        }
    });
    Finish(element);
}

namespace {

// Only the lowest bit means closed, so flags of 129 close the line as 1 does. A single vertex is
// left alone, since closing it would just repeat it.
void CloseIfFlagged(TPolyLineElement& line, int flags)
{
    if ((flags & 1) && line.Count() > 1)
        line.AddXY(line.GetX(0), line.GetY(0));
}

} // namespace

void TDxfImport::ReadLWPolyLine()
{
    TKavonLineElement& element = NewLine(kPolyline[0], kPolyline[1]);
    auto* line = static_cast<TPolyLineElement*>(element.GetGeometry());
    // The vertices are gathered and given to the line at once.
    Path points;
    double x = 0;
    int flags = 0;
    ReadEntityPairs([&] {
        switch (code_) {
        case 8:
            element.SetName(GroupValue());
            break;
        case 10:
            x = Number();
            break;
        // The Y completes the vertex: 10 with 5 and then 20 with 7 give 5, 7. X goes back to 0, so
        // it is not carried over to a vertex that brings no X.
        case 20:
            points.push_back({x, Number()});
            x = 0;
            break;
        case 70:
            flags = int(Number());
            break;
        default:
            break;
        }
    });
    // The same rule as in CloseIfFlagged, applied to the gathered vertices before the line gets
    // them.
    if ((flags & 1) && points.size() > 1)
        points.push_back(points.front());
    line->SetCoords(points);
    Finish(element);
}

// The polyline's own pairs end at the first VERTEX, and each vertex is an entity with pairs of its
// own. The closing waits until all of them are read, because it repeats the first.
void TDxfImport::ReadPolyLine()
{
    TKavonLineElement& element = NewLine(kPolyline[0], kPolyline[1]);
    auto* line = static_cast<TPolyLineElement*>(element.GetGeometry());
    int flags = 0;
    ReadEntityPairs([&] {
        if (code_ == 8)
            element.SetName(GroupValue());
        else if (code_ == 70)
            flags = int(Number());
    });
    while (FNextEntityReady && code_ == 0 && value_ == "VERTEX") {
        // The VERTEX pair is used up here, and ReadVertex raises the flag again at the next
        // entity. If the file ends inside the vertex, the flag stays down and the loop ends.
        FNextEntityReady = false;
        if (const std::optional<TDoubleCoord> point = ReadVertex())
            line->AddXY(point->X, point->Y);
    }
    // SEQEND belongs to this polyline and is used up. Any other entity stays flagged for the
    // caller.
    if (FNextEntityReady && code_ == 0 && value_ == "SEQEND")
        FNextEntityReady = false;
    CloseIfFlagged(*line, flags);
    Finish(element);
}

std::optional<TDoubleCoord> TDxfImport::ReadVertex()
{
    TDoubleCoord point{0, 0};
    ReadEntityPairs([&] {
        if (code_ == 10)
            point.X = Number();
        else if (code_ == 20)
            point.Y = Number();
    });
    return point;
}

// Reads what arcs and circles have in common and passes other codes to the caller. Callers make
// the line only after true, so a refused curve leaves no empty line; its radius and handle go to
// the protocol, where the handle helps to find it in the drawing.
bool TDxfImport::ReadCurve(Curve& curve, const char* label, const std::function<void()>& other)
{
    ReadEntityPairs([&] {
        switch (code_) {
        case 5:
            curve.handle = GroupValue();
            break;
        case 10:
            curve.centre.X = Number();
            break;
        case 20:
            curve.centre.Y = Number();
            break;
        case 40:
            curve.radius = Number();
            break;
        default:
            if (other)
                other();
            break;
        }
    });
    // A negative radius draws nothing sensible, and a zero one nothing at all.
    if (curve.radius > 0 && std::isfinite(curve.radius))
        return true;
    PostProtocolLine(QString("     %1 R=%2 H:%3").arg(label, FloatToStr(curve.radius), curve.handle));
    return false;
}

// Angles are in radians and the arc runs counter-clockwise. Start and end are computed from the
// angles themselves, and the loop adds only what lies between.
void TDxfImport::AddArc(TKavonLineElement& element, const Curve& curve, double start, double end)
{
    auto* line = static_cast<TPolyLineElement*>(element.GetGeometry());
    const double radius = curve.radius;
    const auto pointAt = [&](double angle) {
        line->AddXY(curve.centre.X + radius * std::cos(angle), curve.centre.Y + radius * std::sin(angle));
    };
    pointAt(start);
    // From 350 to 10 degrees the end becomes 370, so the arc goes 20 degrees through zero. This
    // must come before the step is found, as the step depends on the span.
    if (start > end)
        end += kTwoPi;
    const double step = ArcStep(radius, kTolerance, end - start, std::numbers::pi / 20);
    // Without a positive step the loop would not end; the arc is then a single chord between its
    // ends.
    if (step > 0) {
        for (double angle = start + step; angle < end; angle += step)
            pointAt(angle);
    }
    pointAt(end);
    Finish(element);
}

void TDxfImport::ReadArc()
{
    Curve curve;
    double start = 0;
    double end = 0;
    if (!ReadCurve(curve, "ARC", [&] {
            if (code_ == 50)
                start = Radians(Number());
            else if (code_ == 51)
                end = Radians(Number());
        }))
        return;
    start = IntoTurn(start);
    end = IntoTurn(end);
    // An end at a full turn comes back as zero. Setting it to the turn lets an arc from 0 to 360
    // degrees be drawn whole.
    if (end == 0)
        end = kTwoPi;
    AddArc(NewLine(kArc[0], kArc[1]), curve, start, end);
}

void TDxfImport::ReadCircle()
{
    Curve curve;
    if (ReadCurve(curve, "CIR"))
        AddArc(NewLine(kCircle[0], kCircle[1]), curve, 0, kTwoPi);
}

// Copies the lines of a block into the current target, which may be another block, so nested
// insertions are already resolved when the outer block is inserted. The copies get the kind and
// colour for inserted lines, not those of their source.
void TDxfImport::ReadInsert()
{
    QString name;
    TDoubleCoord at{0, 0};
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0;
    ReadEntityPairs([&] {
        switch (code_) {
        case 2:
            name = GroupValue();
            break;
        case 10:
            at.X = Number();
            break;
        case 20:
            at.Y = Number();
            break;
        case 41:
            scaleX = Number();
            break;
        case 42:
            scaleY = Number();
            break;
        case 50:
            rotation = Radians(Number());
            break;
        default:
            break;
        }
    });
    // Finds only blocks read so far. Others are counted as missing, under the name that the
    // insertion gave.
    auto* block = As<TEntity>(GetBlocks()->FindElementName(name));
    if (!block) {
        leftOut_[FActualEntity.Get()].missingBlocks.Add(name);
        return;
    }
    // A block that inserts itself would copy what it is copying.
    if (block == FActualEntity.Get())
        return;
    // What the block could not bring is counted again with each insertion. This stands before the
    // test for an empty block, since a block may hold nothing but entities that were left out.
    if (const auto own = leftOut_.find(block); own != leftOut_.end()) {
        const LeftOut brought = own->second;
        LeftOut& here = leftOut_[FActualEntity.Get()];
        here.kinds.Add(brought.kinds);
        here.missingBlocks.Add(brought.missingBlocks);
    }
    if (block->NoElements())
        return;
    // The lines are gathered and counted before any copy is made, so a refused insertion adds
    // nothing.
    std::vector<const TPolyLineElement*> sources;
    qint64 points = 0;
    for (TKavonLineElement* source : block->ElementsOf<TKavonLineElement>()) {
        if (const auto* from = As<TPolyLineElement>(source->GetGeometry())) {
            sources.push_back(from);
            points += from->Count();
        }
    }
    // The totals run over the whole drawing, insertions inside blocks included. Nesting
    // multiplies: 10 lines inserted 10 times into a block make 100, and that block inserted 10
    // times makes another 1000.
    insertedLines_ += qint64(sources.size());
    insertedPoints_ += points;
    if (insertedLines_ > DxfMaxInsertedLines || insertedPoints_ > DxfMaxInsertedPoints) {
        // Stops everything: with a name here no further line is read, and DoIt takes back the
        // lines and reports the block.
        refusedBlock_ = block->GetName();
        endOfFile_ = true;
        return;
    }
    const auto base = bases_.find(block);
    const TDoubleCoord origin = base != bases_.end() ? base->second : TDoubleCoord{0, 0};
    for (const TPolyLineElement* from : sources) {
        TKavonLineElement& element = NewLine(kInserted[0], kInserted[1]);
        auto* line = static_cast<TPolyLineElement*>(element.GetGeometry());
        for (int i = 0; i < from->Count(); ++i) {
            // The order is base, scale, rotation, place. With base 10, 0, scale 2 in X, a rotation
            // of 90 degrees and the place 100, 50, the vertex 12, 0 becomes 2, 0, then 4, 0, then
            // 0, 4 and finally 100, 54.
            double x = (from->GetX(i) - origin.X) * scaleX;
            double y = (from->GetY(i) - origin.Y) * scaleY;
            // Both new values are computed before either is stored, because the second still needs
            // the old x.
            if (rotation != 0)
                std::tie(x, y) = std::pair{x * std::cos(rotation) - y * std::sin(rotation),
                                           x * std::sin(rotation) + y * std::cos(rotation)};
            line->AddXY(x + at.X, y + at.Y);
        }
        Finish(element);
    }
}

} // namespace kib
