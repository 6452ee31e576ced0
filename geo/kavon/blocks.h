#pragma once

#include "kernel/tool.h"

#include <memory>

/// The block of the earlier map format, as this program writes it: a folder of shapefiles.
///
///     LINIE   lines:  ID, Druh, Barva, Znacka, Presnost, LinZnacka; with nodes also OdUzlu and DoUzlu
///     UZLY    nodes:  ID, Pocet (the number of line ends), written with the nodes
///     PLOCHY  areas:  ID, Druh, Barva, Znacka, Vymera, then the attributes of the source areas
///     BODY    points: ID, Druh, Barva, Znacka, Presnost, Nazev, Uhel
///     TEXTY   texts at their start points: ID, Druh, Barva, Font, Vyska, KoefSirky, Smer, Sklon, Text
///
/// The folder of control files may hold, for each table, a definition file named after it with the extension
/// ".CRT" (a line "name,type,length[,decimals]" per field): those fields follow the fixed ones and are filled
/// from the element's properties of the same name. Without one, and with DBFromSource, the attributes that
/// an area brings from its source become fields.
namespace kib {

class TKavonTextElement;

/// What the three exporters share. `DoIt` writes the input layer into the block.
class TExportKavonElements : public TTool {
    KIB_CLASS(TExportKavonElements, TTool)
public:
    void SetBlockName(const QString& block) { FBlockName = block; }
    void SetRoundArea(int decimals) { FRoundArea = decimals; }

    QString FBlockName;
    QString FControlDir;
    bool FDBFromSource = false;
    /// Replaces tables of the block that exist; without it a block that has them is refused.
    bool FReplaceTables = false;
    /// Numbers the elements 1, 2, 3, … as they are written, and stores the numbers in them.
    bool FNumberElements = false;
    /// Areas keep their holes.
    bool FWithHoles = false;
    bool FAreaInHa = false;
    /// Decimals of an area.
    int FRoundArea = 0;

protected:
    /// The table's path in the block, or nothing when it exists and may not be replaced.
    std::optional<QString> TablePath(const QString& table) const;
    /// The fields of the table's definition file in the control folder.
    std::vector<struct DbfField> ControlFields(const QString& table) const;
    void WriteLines(TEntity& lines, bool withNodes);
};

class TExportLinesToKavon : public TExportKavonElements {
    KIB_CLASS(TExportLinesToKavon, TExportKavonElements)
public:
    void DoIt() override;
    void SetNoTopology(bool none) { FNoTopology = none; }

    bool FNoTopology = false;
};

/// Writes the areas, and the lines that SetLines gives, with nodes.
class TExportAreasToKavon : public TExportKavonElements {
    KIB_CLASS(TExportAreasToKavon, TExportKavonElements)
public:
    void DoIt() override;
    void SetLines(TEntity* lines) { FLines = lines; }

    Ref<TEntity> FLines;
};

class TExportPointsToKavon : public TExportKavonElements {
    KIB_CLASS(TExportPointsToKavon, TExportKavonElements)
public:
    void DoIt() override;
};

/// Writes the texts of a block. WriteText(nullptr) begins, each further call adds a text, and Close (or the
/// end of the writer) writes the table.
class TKavonTextWriter {
public:
    TKavonTextWriter(QString folder, const TElement* coordinateSystem);
    ~TKavonTextWriter();
    TKavonTextWriter(const TKavonTextWriter&) = delete;

    void WriteText(TKavonTextElement* text);
    void Close();

private:
    struct Texts;
    QString folder_;
    std::unique_ptr<Texts> texts_;
};

} // namespace kib
