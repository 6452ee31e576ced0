#include "geo/kavon/shape_files.h"

#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/code_page.h"
#include "platform/core/date_time.h"
#include "platform/core/error.h"
#include "platform/core/file_error_reason.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/safe_file.h"
#include "platform/core/scoped_value.h"
#include "platform/core/text_file.h"
#include "platform/dataset/files/dbase_format.h"
#include "platform/dataset/store/conversion.h"
#include "tables/table_definition.h"


#include <shapefil.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace kib {

namespace {

char LetterOf(const FieldDef& field)
{
    if (field.nativeType > ' ')
        return field.nativeType;
    switch (field.type) {
    case FieldType::Boolean:
        return 'L';
    case FieldType::Date:
        return 'D';
    case FieldType::Text:
        return 'C';
    default:
        return 'N';
    }
}

DbfField FromFieldDef(const FieldDef& field)
{
    return {field.name, LetterOf(field), field.size, field.precision};
}

} // namespace

std::optional<DbfField> DbfFieldOf(const QString& text)
{
    const std::optional<FieldDef> field = ParseFieldDefinition(text);
    return field ? std::optional(FromFieldDef(*field)) : std::nullopt;
}

std::vector<DbfField> ReadFieldDefinitions(const QString& path)
{
    std::vector<DbfField> fields;
    for (const FieldDef& field : NactiDefiniciZeSouboru(path))
        fields.push_back(FromFieldDef(field));
    return fields;
}

namespace {

FieldValue ValueFor(const FieldDef& column, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    switch (column.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
        if (const auto whole = TryStrToInt64(trimmed))
            return *whole;
        [[fallthrough]];
    case FieldType::Float: {
        QString number = trimmed;
        number.replace(',', '.');
        if (const auto real = TryStrToFloat(number, u'.'))
            return column.type == FieldType::Float ? FieldValue(*real)
                                                   : FieldValue(qint64(std::llround(*real)));
        return {};
    }
    case FieldType::Boolean: {
        const QChar first = trimmed.at(0).toUpper();
        return qint64(first == 'T' || first == 'Y' || first == 'A' || first == '1');
    }
    case FieldType::Date: {
        // As the program writes a date ("15.12.2024", with a time or without), as a dBase field holds it
        // ("20241215"), or in ISO form; a column of dates keeps the day alone.
        std::optional<TDateTime> date = TryStrToDateTime(trimmed);
        if (!date && trimmed.size() == 8 && std::ranges::all_of(trimmed, [](QChar c) { return c.isDigit(); }))
            date = TryEncodeDate(trimmed.left(4).toInt(), trimmed.mid(4, 2).toInt(), trimmed.right(2).toInt());
        if (!date)
            date = TryIsoToDateAsWritten(trimmed);
        return date ? FieldValue(std::floor(*date)) : FieldValue();
    }
    default:
        return trimmed;
    }
}

} // namespace

void WriteDbfTable(const QString& path, const std::vector<DbfField>& fields,
                   const std::vector<QStringList>& rows)
{
    WriteFileSafely(path, DbfTableBytes(path, fields, rows));
    WriteFileSafely(ChangeFileExt(path, ".cpg"), "1250");
}

QByteArray DbfTableBytes(const QString& path, const std::vector<DbfField>& fields,
                         const std::vector<QStringList>& rows)
{
    TableSchema schema{.name = ExtractFileName(path)};
    QStringList names;
    for (DbfField field : fields) {
        // A dBase name has at most ten characters, and each must differ from the others.
        QString name = field.name.left(10);
        for (int n = 1; names.contains(name, Qt::CaseInsensitive); ++n)
            name = field.name.left(10 - int(QString::number(n).size()) - 1) + "_" + QString::number(n);
        names << name;
        field.name = name;
        field.size = std::clamp(field.size, 1, field.type == 'C' ? 254 : 20);
        FieldDef column{
            .name = field.name, .size = field.size, .precision = field.decimals, .nativeType = field.type};
        column.type = field.type == 'C'                           ? FieldType::Text
                      : field.type == 'L'                         ? FieldType::Boolean
                      : field.type == 'D'                         ? FieldType::Date
                      : (field.decimals == 0 && field.size <= 11) ? FieldType::Integer
                                                                  : FieldType::Float;
        if (field.type == 'D') // a dBase date is eight digits wide, whatever the definition says
            column.size = 8;
        schema.columns.push_back(column);
    }
    if (schema.columns.empty())
        schema.columns.push_back({.name = "ID", .type = FieldType::Integer, .size = 10, .nativeType = 'N'});
    const DBaseFormat format(schema, {});
    Records records;
    records.reserve(rows.size());
    for (const QStringList& row : rows) {
        QByteArray record = format.BlankRecord();
        for (int i = 0; i < int(format.Schema().columns.size()) && i < row.size(); ++i) {
            const FieldValue value = ValueFor(format.Schema().columns[size_t(i)], row[i]);
            if (value.IsNull() && !row[i].trimmed().isEmpty()) {
                const FieldDef& column = format.Schema().columns[size_t(i)];
                (column.type == FieldType::Date ? ReportNoDate : ReportNoNumber)(
                    ExtractFileName(path), column.name, int(records.size()) + 1, row[i].trimmed());
            }
            if (!value.IsNull()) {
                try {
                    const bool whole = format.Write(record, i, value);
                    if (value.Text() && format.Schema().columns[size_t(i)].type == FieldType::Text) {
                        ReportTextAsWritten(ExtractFileName(path), format.Schema().columns[size_t(i)].name,
                                            int(records.size()) + 1, *value.Text(), whole,
                                            format.Read(record, i));
                    }
                } catch (const Error&) {
                    // A number too wide for its column stays empty, as dBase leaves it, and is told.
                    ReportLeftOutNumber(ExtractFileName(path), format.Schema().columns[size_t(i)].name,
                                        int(records.size()) + 1, row[i].trimmed());
                }
            }
        }
        records.push_back(record);
    }
    return format.Serialize(path, records, {}).table;
}

namespace {

/// Whether shapelib failed to write its files, and the system's error number of the first failure (0 where none is
/// known), so that the planner is told why.
struct WriteFailure {
    bool failed = false;
    int error = 0;
};

/// Where a failed write, seek, flush or close of the files that shapelib writes is noted. Shapelib tells
/// such a failure only to its error hook, and at the close, where the index and the last shape are
/// written, not at all.
thread_local WriteFailure* failedWrite = nullptr;

/// The files beside the targets that shapelib is to write where it opens a main file (".shp") and an index file
/// (".shx") of the name that it was given: each under a safe write's own name of its target, so that writes of the
/// same shapefile at once, in two programs, never meet, and the next write of a target takes what one that ended
/// left there.
struct AsideFiles {
    QByteArray shp;
    QByteArray shx;
};
thread_local const AsideFiles* asideFiles = nullptr;

const SAHooks& PlainHooks()
{
    static const SAHooks plain = [] {
        SAHooks hooks;
        SASetupDefaultHooks(&hooks);
        return hooks;
    }();
    return plain;
}

/// A failed call of the file system leaves its error number; shapelib's own complaints do not.
void NoteFailure(bool failed, bool withErrorNumber = true)
{
    if (!failed || !failedWrite || failedWrite->failed)
        return;
    failedWrite->failed = true;
    failedWrite->error = withErrorNumber ? errno : 0;
}

[[noreturn]] void ThrowUnwritten(const QString& path, const WriteFailure& failure)
{
    throw FileError("Do souboru " + path + " nelze zapsat" +
                    (failure.error != 0 ? ": " + FileErrorReason(failure.error) : QString()) + ".");
}

/// The plain hooks, which note their failures.
SAHooks NotingHooks()
{
    SAHooks hooks = PlainHooks();
    hooks.FOpen = [](const char* name, const char* access) -> SAFile {
        const QByteArrayView opened(name);
        const QByteArray* aside = !asideFiles                 ? nullptr
                                  : opened.endsWith(".shp") ? &asideFiles->shp
                                  : opened.endsWith(".shx") ? &asideFiles->shx
                                                            : nullptr;
        // Nothing else is opened: never a file under the name that shapelib made.
        if (!aside)
            return nullptr;
        SAFile file = PlainHooks().FOpen(aside->constData(), access);
        NoteFailure(file == nullptr);
        return file;
    };
    hooks.FWrite = [](void* data, SAOffset size, SAOffset count, SAFile file) {
        const SAOffset written = PlainHooks().FWrite(data, size, count, file);
        NoteFailure(written != count);
        return written;
    };
    hooks.FSeek = [](SAFile file, SAOffset offset, int whence) {
        const SAOffset result = PlainHooks().FSeek(file, offset, whence);
        NoteFailure(result != 0);
        return result;
    };
    hooks.FFlush = [](SAFile file) {
        const int result = PlainHooks().FFlush(file);
        NoteFailure(result != 0);
        return result;
    };
    hooks.FClose = [](SAFile file) {
        const int result = PlainHooks().FClose(file);
        NoteFailure(result != 0);
        return result;
    };
    hooks.Error = [](const char* message) {
        NoteFailure(true, false);
        PlainHooks().Error(message);
    };
    return hooks;
}

} // namespace

struct ShapeFileWriter::Handle {
    explicit Handle(const QString& path) : shp(ChangeFileExt(path, ".shp")), shx(ChangeFileExt(path, ".shx")) {}

    /// The main and the index file beside their targets; each goes with the writer unless put in place.
    FileAside shp;
    FileAside shx;
    SHPHandle opened = nullptr;
    /// Whether shapelib failed to write, so that the files must not take the place of the targets.
    WriteFailure failure;
};

namespace {

/// The files of a shapefile that earlier versions of the program wrote beside their targets under fixed names.
void RemoveFixedAsideNames(const QString& path)
{
    for (const char* extension : {".shp", ".shx", ".dbf"})
        RemoveLeftUnderFixedName(ChangeFileExt(path, "") + "~kib" + extension);
}

} // namespace

ShapeFileWriter::ShapeFileWriter(const QString& path, ShapeType type) : path_(ResolvePath(path)), type_(type)
{
    ForceDirectories(ExtractFileDir(path_));
    // Where the files cannot be made beside their targets, the error says why.
    handle_ = std::make_unique<Handle>(path_);
    const int shapeType = type == Point ? SHPT_POINT : type == Arc ? SHPT_ARC : SHPT_POLYGON;
    SAHooks hooks = NotingHooks();
    const ScopedValue noting(failedWrite, &handle_->failure);
    const AsideFiles aside{QFile::encodeName(handle_->shp.Path()), QFile::encodeName(handle_->shx.Path())};
    const ScopedValue naming(asideFiles, &aside);
    // Shapelib adds the extensions to the name that it is given; the hooks open the files beside the targets.
    handle_->opened = SHPCreateLL(QFile::encodeName(ChangeFileExt(path_, "")).constData(), shapeType, &hooks);
    if (!handle_->opened)
        throw FileError("Soubor " + path_ + " nelze vytvořit" +
                        (handle_->failure.error != 0 ? ": " + FileErrorReason(handle_->failure.error) : QString()) +
                        ".");
}

ShapeFileWriter::~ShapeFileWriter()
{
    if (handle_->opened) {
        const ScopedValue noting(failedWrite, &handle_->failure);
        SHPClose(handle_->opened);
    }
}

void ShapeFileWriter::Write(int parts, const std::vector<int>& starts, const Path& points)
{
    std::vector<double> xs;
    std::vector<double> ys;
    xs.reserve(points.size());
    ys.reserve(points.size());
    for (const TDoubleCoord& point : points) {
        xs.push_back(point.X);
        ys.push_back(point.Y);
    }
    const int shapeType = type_ == Point ? SHPT_POINT : type_ == Arc ? SHPT_ARC : SHPT_POLYGON;
    SHPObject* object = SHPCreateObject(shapeType, -1, parts, parts > 0 ? starts.data() : nullptr, nullptr,
                                        int(points.size()), xs.data(), ys.data(), nullptr, nullptr);
    const ScopedValue noting(failedWrite, &handle_->failure);
    const int written = SHPWriteObject(handle_->opened, -1, object);
    SHPDestroyObject(object);
    if (written < 0 || handle_->failure.failed)
        ThrowUnwritten(path_, handle_->failure);
    ++count_;
}

void ShapeFileWriter::WritePoint(TDoubleCoord point)
{
    Write(0, {}, {point});
}

void ShapeFileWriter::WriteLine(PathView points)
{
    Write(1, {0}, Path(points.begin(), points.end()));
}

void ShapeFileWriter::WritePolygon(const std::vector<std::vector<Path>>& areas)
{
    std::vector<int> starts;
    Path points;
    for (const std::vector<Path>& rings : areas) {
        for (size_t i = 0; i < rings.size(); ++i) {
            Path ring = ClosedRing(rings[i]);
            // The format wants outer rings clockwise and holes anticlockwise. These are copies.
            const bool clockwise = SignedRingArea(ring) < 0;
            if (clockwise != (i == 0))
                std::reverse(ring.begin(), ring.end());
            starts.push_back(int(points.size()));
            points.insert(points.end(), ring.begin(), ring.end());
        }
    }
    Write(int(starts.size()), starts, points);
}

void ShapeFileWriter::Commit()
{
    Close();
    for (const char* extension : {".shp", ".shx"})
        RequireReplaceable(ChangeFileExt(path_, extension));
    handle_->shp.PutInPlace();
    handle_->shx.PutInPlace();
    RemoveFixedAsideNames(path_);
}

void ShapeFileWriter::Commit(const std::vector<DbfField>& fields, const std::vector<QStringList>& rows)
{
    Close();
    // None of the files is replaced where one of them may not be.
    for (const char* extension : {".shp", ".shx", ".dbf", ".cpg"})
        RequireReplaceable(ChangeFileExt(path_, extension));
    const QString tablePath = ChangeFileExt(path_, ".dbf");
    SafeFile table(tablePath);
    table.Write(DbfTableBytes(tablePath, fields, rows));
    table.Ready();
    handle_->shp.PutInPlace();
    handle_->shx.PutInPlace();
    table.Commit();
    WriteFileSafely(ChangeFileExt(path_, ".cpg"), "1250");
    RemoveFixedAsideNames(path_);
}

void ShapeFileWriter::Close()
{
    {
        const ScopedValue noting(failedWrite, &handle_->failure);
        SHPClose(std::exchange(handle_->opened, nullptr));
    }
    if (handle_->failure.failed)
        ThrowUnwritten(path_, handle_->failure);
}

} // namespace kib

namespace kib {

KIB_PUBLISH(TFieldDefElement, "U_DBF")
{
    p.Field("FieldType", &Self::FFieldType);
    p.Field("Length", &Self::FLength);
    p.Field("Decimals", &Self::FDecimals);
}

void TFieldDefElement::SetField(const QString& name, QChar type, int size, int decimals)
{
    SetName(name);
    FFieldType = type.toUpper();
    FLength = size;
    FDecimals = decimals;
}

DbfField TFieldDefElement::Field() const
{
    return {GetName(), char(FFieldType.toLatin1()), FLength, FDecimals};
}

std::vector<DbfField> FieldsOf(const TEntity& definitions)
{
    std::vector<DbfField> fields;
    for (const TFieldDefElement* definition : definitions.ElementsOf<TFieldDefElement>())
        fields.push_back(definition->Field());
    return fields;
}

void CreateTable(const QString& fileName, const TEntity& definitions)
{
    WriteDbfTable(fileName, FieldsOf(definitions), {});
}

void VytvorDBFDle(const QString& definitionFile, const QString& fileName, bool& ok)
{
    ok = false;
    try {
        if (!FileExists(definitionFile))
            return;
        const std::vector<DbfField> fields = ReadFieldDefinitions(definitionFile);
        if (fields.empty())
            return;
        WriteDbfTable(fileName, fields, {});
        ok = true;
    } catch (const Error& error) {
        PostProtocolLine(error.Text());
    }
}

} // namespace kib
