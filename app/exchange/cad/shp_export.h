#pragma once

#include "geo/kavon/shape_files.h"
#include "geo/space/geometry_element.h"
#include "kernel/tool.h"

namespace kib {

class ShapeFileWriter;
class TGeometryElementCollection;
class TStringListElement;

/// One shape on its way into a shapefile: the geometry, its record number and the element whose
/// properties fill its row.
class TSHPExportElement : public TPropertyGeometryElement {
    KIB_CLASS(TSHPExportElement, TPropertyGeometryElement)
public:
    void SetExportProperties(TElement* source) { FSource = source; }
    TElement* GetSource() const { return FSource ? FSource.Get() : const_cast<TSHPExportElement*>(this); }

    int FShapeType = 0;
    int FRecNo = 0;
    Ref<TGeometry> FShape;

private:
    Ref<TElement> FSource;
};

/// Writes one map layer as a shapefile: points, lines or polygons by the layer's first element, with an
/// attribute table whose fields come from a definition file or from NextFieldDef, and whose values come
/// from the elements' properties through TransferModel (an entry's name is the property, its value the
/// field; "RecNo" is the record number, and "G_" before a name reads it from the geometry).
///
/// Each run starts empty and writes the files beside their targets. Elements of another kind than the
/// first are left out; the records are numbered 1 to n and every record has a row. The layer is not
/// changed: rings are oriented as the format asks in the copies that are written. A run that the user breaks
/// off leaves the files as they were, says so in the protocol and sets Error to 1.
class TExportSHPFile : public TTool {
    KIB_CLASS(TExportSHPFile, TTool)
public:
    void DoIt() override;
    bool HeedsBreak() const override { return true; }
    QString NumberToPropertyName(int number) override { return number == 0 ? "FileName" : "Layer"; }

    TStringListElement* GetTransferModel();
    TEntity* GetDBFDefinition();
    TGeometryElementCollection* GetExportLayer();
    /// "name,type,length[,decimals]".
    void SetNextFieldDef(const QString& text);
    /// A field for each published property and each attribute of the layer's elements, filled by name.
    void SetPropertiesAsFields(bool wanted);
    /// "FIELD=Property": a field of that name, cut to the ten characters of dBase and made unique, filled
    /// from the property, when an element of the layer has it; its type and width follow the values.
    void SetNextPropertyField(const QString& text);

    int FindShapeType();
    /// False when the user broke the run off.
    bool CreateExportElements();
    bool ExportToFile();
    /// Whether the user has broken the run off; if so, says so.
    bool Broken();
    /// The fields of the table; none when no table is to be written or it cannot be made.
    void CreateDBF();
    /// Writes the rows gathered; while shapes are written, puts them and the rows in place together.
    void CloseDBF();

    QString FFileName;
    Ref<TEntity> FLayer;
    QString FComment;
    bool FExportDBF = false;
    QString FCRTFileName;
    /// 1 point, 3 arc, 5 polygon, 0 unknown.
    int FShapeType = 0;

private:
    ShapeFileWriter* writer_ = nullptr;
    void ExportPoint(TSHPExportElement& element);
    void ExportLine(TSHPExportElement& element);
    void ExportArea(TSHPExportElement& element);
    void ExportDBFRec(TSHPExportElement& element);

    std::vector<DbfField> fields_;
    std::vector<QStringList> rows_;

    Ref<TStringListElement> FTransferModel;
    Ref<TEntity> FDBFDefinition;
    Ref<TGeometryElementCollection> FExportLayer;
};

} // namespace kib
