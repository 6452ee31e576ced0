#pragma once

#include "geo/space/plane/shapes.h"

#include <QStringList>

#include <memory>

namespace kib {

/// One column of an attribute table: a dBase type letter (C, N, F, L, D), the width and the decimals.
struct DbfField {
    QString name;
    char type = 'C';
    int size = 10;
    int decimals = 0;
};

/// One definition in words, "name,type,length[,decimals]" (see tables/table_definition.h); nothing for fewer
/// than three items.
std::optional<DbfField> DbfFieldOf(const QString& text);
/// The fields of a definition file, a line for each, or of a dBase table; none when it cannot be read.
std::vector<DbfField> ReadFieldDefinitions(const QString& path);

/// Writes a dBase table in Windows-1250, a row per list of values, which are given as text and converted to
/// the column's type. A number that cannot be read, or whose whole part is wider than its column, leaves the
/// field empty, and the protocol says so; a text longer than its column is cut, and the protocol says so. A
/// .cpg file beside it names the code page. The table is written aside and renamed.
void WriteDbfTable(const QString& path, const std::vector<DbfField>& fields,
                   const std::vector<QStringList>& rows);
/// The bytes of the table that WriteDbfTable writes to the path.
QByteArray DbfTableBytes(const QString& path, const std::vector<DbfField>& fields,
                         const std::vector<QStringList>& rows);

/// Writes the main and the index file of a shapefile of one shape type, beside their targets; Commit puts
/// them in place. Records are numbered 1, 2, 3, … in the order written. Rings are written closed, outer
/// rings clockwise and holes anticlockwise, whatever the order of the given vertices.
class ShapeFileWriter {
public:
    enum ShapeType { Point = 1, Arc = 3, Polygon = 5 };

    /// `path` names the main file; the index file takes the extension ".shx". Throws FileError.
    ShapeFileWriter(const QString& path, ShapeType type);
    ~ShapeFileWriter();
    ShapeFileWriter(const ShapeFileWriter&) = delete;

    void WritePoint(TDoubleCoord point);
    void WriteLine(PathView points);
    /// Each area is its outer ring followed by its holes.
    void WritePolygon(const std::vector<std::vector<Path>>& areas);
    int Count() const { return count_; }
    void Commit();
    /// Commit with the shapes' table of those fields and rows (as WriteDbfTable writes it), written beside them
    /// first: a table that finds no room leaves the shapes that stood too.
    void Commit(const std::vector<DbfField>& fields, const std::vector<QStringList>& rows);

private:
    void Write(int parts, const std::vector<int>& starts, const Path& points);
    /// Closes the files beside the targets; throws FileError when they could not be written whole.
    void Close();

    struct Handle;
    std::unique_ptr<Handle> handle_;
    QString path_;
    ShapeType type_;
    int count_ = 0;
};

} // namespace kib

#include "kernel/entity.h"

namespace kib {

/// A field of a dBase table to be made, as scripts describe it.
class TFieldDefElement : public TOwnerElement {
    KIB_CLASS(TFieldDefElement, TOwnerElement)
public:
    void SetField(const QString& name, QChar type, int size, int decimals);
    DbfField Field() const;

    QChar FFieldType = 'C';
    int FLength = 10;
    int FDecimals = 0;
};

/// The fields of the definitions, each a TFieldDefElement, in order.
std::vector<DbfField> FieldsOf(const TEntity& definitions);
/// An empty table of those fields. Throws FileError.
void CreateTable(const QString& fileName, const TEntity& definitions);
/// An empty table of the fields of a definition file; `ok` tells whether it was made.
void VytvorDBFDle(const QString& definitionFile, const QString& fileName, bool& ok);

} // namespace kib
