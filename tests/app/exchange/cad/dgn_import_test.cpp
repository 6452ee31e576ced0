#include "app/exchange/cad/dgn_import.h"
#include "app/exchange/cad/temporary_text.h"
#include "cad_fixture.h"

#include <QtEndian>

#include <bit>
#include <numbers>

namespace kib::test {
namespace {

/// Writes the elements of a design file, in the word orders of the format.
class DgnWriter {
public:
    enum Type { Cell = 2, Line = 3, LineString = 4, TextNode = 7, Header = 9, Arc = 16, TextElement = 17 };

    /// Starts an element; the body follows the 28-byte header and, but for the header, the display header.
    void Begin(int type, int level, int colour = 0, int elementClass = 0, bool complex = false,
               bool deleted = false)
    {
        start_ = data_.size();
        Word(quint16(level | (complex ? 0x80 : 0) | type << 8 | (deleted ? 0x8000 : 0)));
        Word(0);
        for (int i = 0; i < 6; ++i)
            Long(0);
        if (type != Header) {
            Word(0);
            Word(0);
            Word(quint16(elementClass));
            Word(quint16(colour << 8));
        }
    }
    void End()
    {
        if ((data_.size() - start_) % 2)
            data_.append('\0');
        qToLittleEndian(quint16((data_.size() - start_ - 4) / 2), data_.data() + start_ + 2);
    }
    /// The range of the element at hand.
    void Range(qint32 xLow, qint32 yLow, qint32 xHigh, qint32 yHigh)
    {
        const auto put = [&](int offset, qint64 value) {
            const qint64 stored = value > 0   ? value - (qint64(1) << 31)
                                  : value < 0 ? value + (qint64(1) << 31)
                                              : 0;
            PutLong(start_ + offset, qint32(stored));
        };
        put(4, xLow);
        put(8, yLow);
        put(16, xHigh);
        put(20, yHigh);
    }
    void Word(quint16 value)
    {
        char bytes[2];
        qToLittleEndian(value, bytes);
        data_.append(bytes, 2);
    }
    void Long(qint32 value)
    {
        Word(quint16(quint32(value) >> 16));
        Word(quint16(quint32(value) & 0xFFFF));
    }
    void PutLong(qsizetype at, qint32 value)
    {
        qToLittleEndian(quint16(quint32(value) >> 16), data_.data() + at);
        qToLittleEndian(quint16(quint32(value) & 0xFFFF), data_.data() + at + 2);
    }
    void Real(double value)
    {
        quint64 bits = std::bit_cast<quint64>(value);
        const quint64 sign = bits & (quint64(1) << 63);
        bits &= ~sign;
        if (bits >> 48)
            bits -= quint64(0x37E0) << 48;
        bits = (bits << 3) | sign;
        for (int shift = 48; shift >= 0; shift -= 16)
            Word(quint16(bits >> shift));
    }
    void Byte(quint8 value) { data_.append(char(value)); }
    void Bytes(const QByteArray& bytes) { data_.append(bytes); }
    void Zeros(int count) { data_.append(QByteArray(count, '\0')); }

    /// The design-file header: 1000 units of resolution to the master unit, a two-dimensional file.
    void DesignHeader()
    {
        Begin(Header, 8);
        Zeros(1084);
        Long(100); // sub-units per master unit
        Long(10);  // units of resolution per sub-unit
        Zeros(1236 - 1092);
        End();
    }
    void Text(int level, const QByteArray& characters, bool complex, qint32 height = 3000)
    {
        Begin(TextElement, level, 0, 0, complex);
        Byte(1);
        Byte(0);
        Long(height);
        Long(height);
        Long(0);
        Long(2000);
        Long(1000);
        Byte(quint8(characters.size()));
        Byte(0);
        Bytes(characters);
        End();
    }
    void Finish() { Word(0xFFFF); }

    qsizetype Position() const { return data_.size(); }
    const QByteArray& Data() const { return data_; }

private:
    QByteArray data_;
    qsizetype start_ = 0;
};

class DgnImport : public CadTest {
protected:
    Owned<TRectEntity> Read(const QByteArray& bytes, bool texts = true)
    {
        tool = New<TDGNImport>();
        tool->FFileName = folder.Write("drawing.dgn", bytes);
        tool->FAsTMPText = texts;
        tool->DoIt();
        return OwnedAs<TRectEntity>(tool->TakeOutput());
    }

    static QStringList Names(const TEntity& entity)
    {
        QStringList names;
        for (TElement* child : entity.ElementsView())
            names << child->GetName();
        return names;
    }

    Owned<TDGNImport> tool;
};

/// A drawing with one of each kind of element, a deleted line and a damaged arc.
QByteArray Drawing(qsizetype* damagedAt = nullptr)
{
    DgnWriter dgn;
    dgn.DesignHeader();
    dgn.Begin(DgnWriter::Line, 3, 3);
    dgn.Long(1000);
    dgn.Long(2000);
    dgn.Long(4000);
    dgn.Long(6000);
    dgn.End();
    dgn.Begin(DgnWriter::Line, 5, 0, 0, false, true);
    dgn.Zeros(16);
    dgn.End();
    // It claims ten vertices and holds three.
    dgn.Begin(DgnWriter::LineString, 3, 7, 4);
    dgn.Word(10);
    for (const qint32 x : {0, 1000, 2000}) {
        dgn.Long(x);
        dgn.Long(x / 2);
    }
    dgn.End();
    // A whole turn that starts at 90 degrees.
    dgn.Begin(DgnWriter::Arc, 10);
    dgn.Long(90 * 360000);
    dgn.Long(360 * 360000);
    dgn.Real(5000);
    dgn.Real(5000);
    dgn.Long(0);
    dgn.Real(0);
    dgn.Real(0);
    dgn.End();
    dgn.Begin(DgnWriter::TextNode, 10);
    dgn.Range(0, 0, 1000, 500);
    dgn.Zeros(6);
    dgn.Byte(0);
    dgn.Byte(0);
    dgn.Byte(7); // font
    dgn.Byte(0);
    dgn.Long(0);
    dgn.Long(1000);
    dgn.Long(1000);
    dgn.Long(0);
    dgn.Long(200);
    dgn.Long(100);
    dgn.End();
    for (const char* letter : {"A", "B", "C"})
        dgn.Text(10, letter, true);
    dgn.Begin(DgnWriter::Cell, 12);
    dgn.Word(0);
    dgn.Word(19 * 1600 + 20 * 40 + 18); // STR
    dgn.Word(15 * 1600 + 13 * 40);      // OM and a blank
    dgn.Zeros(42);
    dgn.Long(1000);
    dgn.Long(2000);
    dgn.End();
    if (damagedAt)
        *damagedAt = dgn.Position();
    dgn.Begin(DgnWriter::Arc, 12);
    dgn.Zeros(4);
    dgn.End();
    dgn.Finish();
    return dgn.Data();
}

TEST_F(DgnImport, ReadsEachKindOfElementIntoItsLevel)
{
    qsizetype damagedAt = 0;
    const Owned<TRectEntity> root = Read(Drawing(&damagedAt));
    ASSERT_TRUE(root);
    EXPECT_EQ(tool->FError, 0);
    EXPECT_EQ(Names(*root), QStringList({"Level 3", "Level 10", "Level 12"}));
    EXPECT_EQ(prompt.Texts(), QStringList{"Chyba importu: ARC_ELM   " + QString::number(damagedAt)});

    auto* line = As<TKavonLineElement>(As<TEntity>(root->Get(0))->Get(0));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->FBarva, 11);
    EXPECT_EQ(line->FDruh, 1);
    EXPECT_EQ(line->FPresnost, 9);
    EXPECT_EQ(LineOf(line)->Coords(), (Path{{1, 2}, {4, 6}}));
    auto* lineString = As<TKavonLineElement>(As<TEntity>(root->Get(0))->Get(1));
    EXPECT_EQ(lineString->FDruh, 5);
    EXPECT_EQ(LineOf(lineString)->Coords(), (Path{{0, 0}, {1, 0.5}, {2, 1}}));

    auto& level10 = *As<TEntity>(root->Get(1));
    auto* arc = As<TKavonLineElement>(level10.Get(0));
    const Path turn = LineOf(arc)->Coords();
    EXPECT_EQ(arc->FPresnost, 5);
    // Steps of 2·arccos(4.99 / 5), about 7.2 degrees.
    EXPECT_EQ(turn.size(), 51u);
    EXPECT_NEAR(turn.front().X, 0, 1e-9);
    EXPECT_NEAR(turn.front().Y, 5, 1e-9);
    EXPECT_NEAR(turn.back().X, turn.front().X, 1e-9);
    EXPECT_NEAR(turn.back().Y, turn.front().Y, 1e-9);
    EXPECT_NEAR(turn[turn.size() / 2].Y, -5, 0.05);

    auto* text = As<TtmpText>(level10.Get(1));
    ASSERT_TRUE(text);
    EXPECT_EQ(level10.Count(), 2);
    EXPECT_EQ(text->FText, "A\r\nB\r\nC");
    EXPECT_EQ(text->GetName(), text->FText);
    EXPECT_EQ(text->FFontCode, 7);
    EXPECT_EQ(text->FFontName, "Arial");
    EXPECT_NEAR(text->GetRefX(), 0.2, 1e-9);
    EXPECT_NEAR(text->GetRefY(), 0.1, 1e-9);
    EXPECT_NEAR(text->GetMaxX(), 1, 1e-9);
    EXPECT_NEAR(text->GetMaxY(), 0.5, 1e-9);
    EXPECT_NEAR(text->FTextHeight, 0.006, 1e-12);

    auto* cell = As<TKavonPointElement>(As<TEntity>(root->Get(2))->Get(0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->GetName(), "STROM ");
    EXPECT_EQ(cell->FPresnost, 9);
    EXPECT_NEAR(cell->GetGeometry()->GetRefX(), 1, 1e-9);
    EXPECT_NEAR(cell->GetGeometry()->GetRefY(), 2, 1e-9);
}

TEST_F(DgnImport, TextsOfTheOlderFormatTakeTheirFontsAndHeights)
{
    DgnWriter dgn;
    dgn.DesignHeader();
    dgn.Text(1, "Les", false, 20000);
    dgn.Text(1, "nic", false, 0);
    dgn.Finish();
    const Owned<TRectEntity> root = Read(dgn.Data(), false);
    ASSERT_TRUE(root);
    auto* text = As<TKavonTextElement>(As<TEntity>(root->Get(0))->Get(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetText(), "Les");
    EXPECT_EQ(text->FFont, 8);
    EXPECT_NEAR(text->FVyska, 20000.0 / 1000 * 6 / 20 / 1000, 1e-12);
    EXPECT_NEAR(text->FKoefSirky, 1, 1e-12);
    EXPECT_NEAR(text->GetStartPoint()->GetX(), 2, 1e-12);
    EXPECT_EQ(text->FRezimTextu, 1);
    EXPECT_EQ(As<TEntity>(root->Get(0))->Count(), 1);
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_TRUE(prompt.Texts()[0].startsWith("Chyba importu: TEXT_ELM   "));
}

TEST_F(DgnImport, ReportsFilesThatAreCutShortOrForeign)
{
    const QByteArray whole = Drawing();
    Owned<TRectEntity> root = Read(whole.left(whole.size() - 2));
    EXPECT_EQ(tool->FError, 1);
    EXPECT_TRUE(prompt.Texts().last().contains("končí předčasně"));
    ASSERT_TRUE(root);
    EXPECT_EQ(Names(*root), QStringList({"Level 3", "Level 10", "Level 12"}));

    root = Read(whole.left(20));
    EXPECT_EQ(tool->FError, 1);
    EXPECT_TRUE(prompt.Texts().last().contains("příliš krátký"));
    EXPECT_FALSE(root);

    root = Read(QByteArray(2000, 'x'));
    EXPECT_EQ(tool->FError, 1);
    EXPECT_TRUE(prompt.Texts().last().contains("není výkres DGN"));

    tool->FFileName = folder.Path("none.dgn");
    EXPECT_THROW(tool->DoIt(), std::exception);
}

TEST_F(DgnImport, ReadsTheLevelsAndVerticesThatAnotherProgramReads)
{
    const QString source = folder.Write("in.geojson", R"({"type": "FeatureCollection", "features": [
        {"type": "Feature", "properties": {"Level": 3, "ColorIndex": 3}, "geometry": {"type": "LineString",
            "coordinates": [[100, 200], [150, 210], [160, 260]]}},
        {"type": "Feature", "properties": {"Level": 10, "ColorIndex": 1}, "geometry": {"type": "Polygon",
            "coordinates": [[[0, 0], [40, 0], [40, 30], [0, 30], [0, 0]]]}},
        {"type": "Feature", "properties": {"Level": 10, "ColorIndex": 2}, "geometry": {"type": "LineString",
            "coordinates": [[1, 1], [2, 2]]}}]})");
    const QString drawing = folder.Path("out.dgn");
    RunGdal("ogr2ogr", {"-f", "DGN", "-dsco", "ORIGIN=0,0,0", drawing, source});
    const QString listing = RunGdal("ogrinfo", {"-al", drawing});

    tool = New<TDGNImport>();
    tool->FFileName = drawing;
    tool->DoIt();
    const Owned<TRectEntity> root = OwnedAs<TRectEntity>(tool->TakeOutput());
    ASSERT_TRUE(root);
    EXPECT_EQ(tool->FError, 0);
    QStringList levels;
    std::vector<int> vertices;
    QStringList colours;
    for (TEntity* level : root->ElementsOf<TEntity>()) {
        for (TKavonLineElement* line : level->ElementsOf<TKavonLineElement>()) {
            levels << level->GetName().mid(6);
            vertices.push_back(LineOf(line)->Count());
            colours << QString::number(line->FBarva);
        }
    }
    EXPECT_EQ(levels, OgrField(listing, "Level"));
    EXPECT_EQ(vertices, OgrVertexCounts(listing));
    EXPECT_EQ(colours, QStringList({"11", "8", "2"}));
    auto* first = As<TKavonLineElement>(As<TEntity>(root->Get(0))->Get(0));
    EXPECT_EQ(LineOf(first)->Coords(), (Path{{100, 200}, {150, 210}, {160, 260}}));
}

} // namespace
} // namespace kib::test
