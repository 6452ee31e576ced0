#pragma once

#include "app/exchange/cad/name_counts.h"
#include "draw/geometry/rect_entity.h"
#include "kernel/tool.h"

#include <initializer_list>
#include <optional>
#include <unordered_map>

namespace kib {

class TKavonLineElement;

/// Reads the lines, polylines, arcs, circles and block insertions of a drawing in the text form of DXF into
/// plain lines of Lines. Arcs and circles become polylines whose chords stay within 0.005 drawing units of
/// the curve. The kind and colour of a line tell what it was drawn as (see the table in the source). The
/// tables are only listed in the protocol; blocks are read so that insertions can copy their lines.
///
/// A missing file or target is shown and nothing is read. A file that ends inside the drawing keeps what
/// was read, is reported, and sets Error to 1. A drawing whose insertions of blocks would make more lines or
/// points than DxfMaxInsertedLines and DxfMaxInsertedPoints allow (a few kilobytes of blocks inserted into
/// blocks can ask for billions) is refused whole with a message naming the block: it adds nothing to Lines
/// and sets Error to 1. A block that inserts itself copies nothing. A reading that the user breaks off adds
/// nothing to Lines either, says so in the protocol and sets Error to 1.
///
/// What the drawing holds that makes no line is told in the protocol at the end, so that the planner knows
/// what the layer lacks: the entities of each kind that the import does not read (texts, points, hatches...),
/// those among them that the inserted blocks would have brought, and the insertions of blocks that the
/// drawing does not define, each with its count.
class TDxfImport : public TTool {
    KIB_CLASS(TDxfImport, TTool)
public:
    void DoIt() override;
    bool HeedsBreak() const override { return true; }
    QString NumberToPropertyName(int number) override { return number == 0 ? "FileName" : "Lines"; }

    TEntity* GetBlocks();
    TEntity* GetEntities();

    QString FFileName;
    Ref<TEntity> FLines;
    Ref<TEntity> FActualEntity;
    bool FNextEntityReady = false;

    // The reading steps, one per part of the file.

    bool ReadGroupValue();
    void ReadSection();
    void ReadTABLES();
    void ReadTable();
    void ReadLTYPE();
    void ReadLAYER();
    void ReadBlocks();
    void ReadBlock();
    void ReadENTITIES();
    void ReadEntity();
    void ReadLine();
    void ReadLWPolyLine();
    void ReadPolyLine();
    std::optional<TDoubleCoord> ReadVertex();
    void ReadArc();
    void ReadCircle();
    void ReadInsert();
    bool EndOfSection() const;
    bool EndOfTable() const;

    int Code() const { return code_; }
    /// The value of the pair as text; an entity's name (code 0) in capitals.
    const QString& GroupValue() const;

private:
    struct Curve {
        QString handle = "nil";
        TDoubleCoord centre;
        double radius = 0;
    };

    TKavonLineElement& NewLine(int kind, int colour, const QString& name = {});
    void Finish(TKavonLineElement& element);
    /// Frees what the reading has added to Lines from that index on.
    void TakeBackLinesFrom(int first);
    /// The first vertex of the lines from that index on that is no place on the map.
    std::optional<TDoubleCoord> FarVertexFrom(int first) const;
    /// Reads the pairs of an entity up to the next that starts one, and hands each to `take`.
    template <class Take>
    void ReadEntityPairs(Take take);
    /// A name of a section or table, and what reads a part of that name.
    struct PartReader {
        const char* name;
        void (TDxfImport::*read)();
    };
    /// Reads up to the name of a section or table, logs it after `caption` and reads the part by the reader
    /// of that name; a part that none of `readers` knows is read through to its end.
    void ReadNamedPart(bool (TDxfImport::*atEnd)() const, const QString& caption,
                       std::initializer_list<PartReader> readers);
    double Number() const;
    bool ReadCurve(Curve& curve, const char* label, const std::function<void()>& other = {});
    void AddArc(TKavonLineElement& element, const Curve& curve, double start, double end);

    Ref<TEntity> FBlocks;
    Ref<TEntity> FEntities;
    /// The base point of each block.
    std::unordered_map<const TElement*, TDoubleCoord> bases_;

    /// The drawing's bytes, read line by line from `next_`. A value stays in its bytes until it is asked for
    /// as text: most are numbers, read from the bytes as they stand.
    QByteArray bytes_;
    qsizetype next_ = 0;
    std::optional<QByteArrayView> NextLine();
    /// Reads a code line of blanks, up to four digits and the line's end into `code_`; false for any other.
    bool PlainCodeLine();
    int code_ = -1;
    QByteArrayView raw_;
    mutable QString value_;
    mutable bool decoded_ = false;
    /// The drawing's texts are in UTF-8, as its byte-order mark says.
    bool utf8_ = false;
    bool endOfFile_ = false;
    bool sawEnd_ = false;
    qint64 read_ = 0;
    qint64 reported_ = 0;
    qint64 step_ = 1;
    /// What the insertions have made so far, in blocks and in Lines.
    qint64 insertedLines_ = 0;
    qint64 insertedPoints_ = 0;
    /// The block whose insertion went beyond the limits; reading stops at it.
    std::optional<QString> refusedBlock_;

    /// What an entity that receives lines (Lines, or a block) would hold and does not.
    struct LeftOut {
        NameCounts kinds;
        NameCounts missingBlocks;
    };
    /// By the entity that the lines went to. A block's own is added to where it is inserted.
    std::unordered_map<const TElement*, LeftOut> leftOut_;
    /// Tells in the protocol what Lines lacks of the drawing.
    void ReportLeftOut() const;
    /// The user broke the reading off; it stops where it stands.
    bool broken_ = false;
};

} // namespace kib
