/*
 * Joins the pieces of a note into one property when reading, and cuts the property into rows again
 * when writing. NoteOf decides for both directions whether a level has a note and where it is
 * kept, so ReadNote and WriteNote stay in step.
 */
#include "app/storage/rows/note_rows.h"

namespace kib {
namespace {

struct Note {
    PlanTable table;
    QString property;
    /// The cell whose colour is saved.
    QString cell;
    // False rewinds to the first piece for the colour, as for stands; true reads it where the loop
    // over the pieces has stopped.
    bool colorOfLastPiece;
};

const Note* NoteOf(const PlanRows& rows, PlanTable level)
{
    static const Note stand{PlanTable::StandNote, "POR_TEXT", "POR_TEXT_Vse", false};
    static const Note group{PlanTable::GroupNote, "PSK_TEXT", "PSK_TEXT", true};
    if (!rows.IsParadox())
        return nullptr;
    if (level == PlanTable::Stand)
        return &stand;
    return level == PlanTable::Group ? &group : nullptr;
}

} // namespace

void ReadNote(PlanRows& rows, PlanTable level, TLesniPrvek& element, TVcetneBarev colors)
{
    const Note* note = NoteOf(rows, level);
    if (!note)
        return;
    PlanCursor& pieces = rows.Children(note->table, element.FRId);
    QString text;
    // The pieces are joined in the order the cursor gives them, with nothing put in between.
    for (; !pieces.Eof(); pieces.Next())
        text += pieces["Poznamka"].AsString();
    element.SetPropertyStringByName(note->property, text);
    if (readDigest)
        *readDigest = qHash(text, *readDigest);

    // The colour column may be absent from the table; the element then keeps its colours.
    const Field colorField = pieces.FindField("Poznamka_br");
    if (colors != TVcetneBarev::VcetneBarvy1 || !colorField)
        return;
    if (!note->colorOfLastPiece)
        pieces.First();
    for (const QString& cell : {note->property, note->cell})
        element.SetBarva(cell, CisloNaBarvu(colorField.AsInteger()));
    if (readDigest)
        *readDigest = qHash(colorField.AsInteger(), *readDigest);
}

void WriteNote(PlanRows& rows, PlanTable level, TLesniPrvek& element, int elementId, TVcetneBarev colors)
{
    const Note* note = NoteOf(rows, level);
    if (!note)
        return;
    const QString text = element.GetPropertyStringByName(note->property);
    // Rounds up, so one character more than kNotePieceLength makes two pieces. An empty text still
    // gets one row, which can carry the colour.
    const int pieceCount = std::max(1, int(text.size() + kNotePieceLength - 1) / kNotePieceLength);

    PlanCursor& stored = rows.Children(note->table, elementId);
    // Counted before the loop, because the rows added there must not be taken for stored ones.
    const int storedCount = stored.RecordCount();
    for (int piece = 0; piece < pieceCount; ++piece) {
        if (piece < storedCount) {
            // Record numbers start at 1, while pieces and their IDs start at 0.
            stored.SetRecNo(piece + 1);
            stored.Edit();
        }
        PlanCursor& row = piece < storedCount ? stored : rows.Add(note->table, elementId);
        row["ID"].SetInteger(piece);
        row["Poznamka"].SetString(text.mid(piece * kNotePieceLength, kNotePieceLength));
        if (const Field color = row.FindField("Poznamka_br"); color && colors == TVcetneBarev::VcetneBarvy1)
            color.SetInteger(BarvaNaCislo(element.GetBarva(note->cell)));
        row.Post();
    }
    // A shorter text leaves old rows behind, and they would be read back as its end. With three
    // rows stored and two pieces written, the last row is deleted once.
    for (int surplus = pieceCount; surplus < storedCount; ++surplus) {
        stored.Last();
        stored.Delete();
    }
}

} // namespace kib
