/*
 * Publishes the properties of the tile layer classes and turns a layer's text definition into its
 * zoom levels. A read drops the old levels, goes through the file line by line, adds a child for
 * each matrix line, and at the end gives the layer the rectangle around them. The first problem
 * ends the read through Fail, which leaves its code in FError. MapDir has to be set before
 * ReadDefinition runs, since setting the folder reads nothing by itself.
 */
#include "geo/layers/tile_layer.h"

#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/text_file.h"

#include <QFile>

namespace kib {

namespace {

/// The description is UTF-8, or what its byte-order mark says, as an editor that saved it as "Unicode" left
/// it. Carriage returns are no part of its lines.
QString DefinitionText(const QByteArray& bytes)
{
    // Windows1250 as the detected encoding is overruled: such bytes are read as UTF-8.
    QString text = DetectEncoding(bytes) == TextEncoding::Windows1250 ? QString::fromUtf8(bytes) : DecodeText(bytes);
    return text.remove(u'\r');
}

} // namespace

KIB_PUBLISH(TGis_ZarnoTilesMatrix, "Druvel")
{
    p.Field("Matrix_ID", &Self::FMatrix_ID);
    p.Field("WMTS", &Self::FWMTS);
    p.Field("Scale", &Self::FScale);
    p.Field("TileWidth", &Self::FTileWidth);
    p.Field("TileHeight", &Self::FTileHeight);
    p.Field("OverX", &Self::FOverX);
    p.Field("OverY", &Self::FOverY);
    p.Field("MatrixWidth", &Self::FMatrixWidth);
    p.Field("MatrixHeight", &Self::FMatrixHeight);
}

KIB_PUBLISH(TGis_ZarnoTilesMatrixSet, "Druvel")
{
    p.Field("TileMatrixSet_ID", &Self::FTileMatrixSet_ID);
    p.Field("EPSG", &Self::FEPSG);
    p.Method("GetTileMatrix", &Self::GetTileMatrix, {"Index"});
}

TGis_ZarnoTilesMatrix* TGis_ZarnoTilesMatrixSet::GetTileMatrix(int index) const
{
    const auto matrices = ElementsOf<TGis_ZarnoTilesMatrix>();
    // The size is cast to int so that a negative index compares as negative and gives null.
    return index >= 0 && index < int(matrices.size()) ? matrices[index] : nullptr;
}

KIB_PUBLISH(TGis_ZarnoTilesMatrixLimits, "Druvel")
{
    p.Field("MinTileRow", &Self::FMinTileRow);
    p.Field("MaxTileRow", &Self::FMaxTileRow);
    p.Field("MinTileCol", &Self::FMinTileCol);
    p.Field("MaxTileCol", &Self::FMaxTileCol);
}

KIB_PUBLISH(TGis_ZarnoTilesMatrixSetLimits, "Druvel") {}

KIB_PUBLISH(TGis_ZarnoTilesMatrixSetLink, "Druvel")
{
    p.Property("MatrixSet", &Self::GetMatrixSet, &Self::SetMatrixSet).NotStored();
    p.Property("Limits", &Self::GetLimits, &Self::SetLimits);
}

void TGis_ZarnoTilesMatrixSetLink::SetLimits(TGis_ZarnoTilesMatrixSetLimits* limits)
{
    // Setting the limits already held must not exchange them with themselves.
    if (limits != FLimits)
        ExchangeFieldElement(FLimits, limits);
}

KIB_PUBLISH(TGis_ZarnoTilesLayer, "Druvel")
{
    p.Property("MapDir", &Self::GetMapDir, &Self::SetMapDir);
    p.Command("ReadDefinition", &Self::SetReadDefinition);
    p.Computed("Extension", &Self::GetExtension);
    p.Computed("Prefix", &Self::TilePrefix);
    p.Field("Error", &Self::FError).NotStored();
}

QString TGis_ZarnoTilesLayer::TilePrefix() const
{
    return JoinPath(FMapDir, FPrefix);
}

// Only records the problem; the caller has to return to stop the read.
void TGis_ZarnoTilesLayer::Fail(TilesError error, const QString& problem)
{
    FError = error;
    PostProtocolLine("Dlaždicová vrstva " + GetName() + ": " + problem);
}

// The argument is ignored: setting either value starts a read.
void TGis_ZarnoTilesLayer::SetReadDefinition(bool /*read*/)
{
    FError = kNoError;
    FreeElementsIf([](TElement* element) { return Is<TGis_ZarnoTilesMatrix>(element); });
    FPrefix.clear();
    FExtension = "png";

    const QString path = JoinPath(FMapDir, kDefinitionName);
    QFile file(ResolvePath(path));
    if (!DirectoryExists(FMapDir) || !file.open(QIODevice::ReadOnly))
        return Fail(kNoDefinition, "chybí definice " + path);

    TDoubleRect extent = TDoubleRect::Empty();
    int lineNumber = 0;
    for (const QString& raw : DefinitionText(file.readAll()).split('\n')) {
        // Counted before blank lines and remarks are skipped, so the number in a message matches
        // the file.
        ++lineNumber;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype equals = line.indexOf('=');
        // Without an equals sign the index is -1, for which left() gives the whole line: a bare
        // "prefix" reads like "prefix=".
        const QString key = line.left(equals).trimmed().toLower();
        const QString value = equals < 0 ? QString() : line.mid(equals + 1).trimmed();
        const auto damaged = [&] {
            Fail(kBadDefinition, QString("chybný řádek %1 v %2: %3").arg(lineNumber).arg(path, line));
        };
        if (key == "prefix") {
            // The tile files lie in the layer's folder.
            if (!value.isEmpty() && !IsPlainFileName(value))
                return damaged();
            FPrefix = value;
        } else if (key == "extension") {
            if (!IsPlainFileName(value))
                return damaged();
            FExtension = value;
        } else if (key == "matrix") {
            const QStringList fields = value.split(';');
            std::vector<double> numbers;
            for (int i = 1; i < fields.size(); ++i) {
                const auto number = TryStrToFloat(fields[i].trimmed(), u'.');
                if (!number)
                    return damaged();
                // The id is not pushed, so field i lands in numbers[i - 1]: the tile width,
                // fields[3], is numbers[2]. The check below tests the field count first, so no
                // index runs past the eight numbers.
                numbers.push_back(*number);
            }
            // id; min x; min y; tile width; tile height; overlap x; overlap y; columns; rows
            if (fields.size() != 9 || fields[0].trimmed().isEmpty() || numbers[2] <= 0 || numbers[3] <= 0 ||
                numbers[4] >= numbers[2] || numbers[5] >= numbers[3] || numbers[6] < 1 || numbers[7] < 1)
                return damaged();
            // WMTS and Scale keep their defaults, and the levels keep the order of the file, as
            // nothing sorts them.
            auto* matrix = AddNamed<TGis_ZarnoTilesMatrix>(fields[0].trimmed());
            matrix->FMatrix_ID = fields[0].trimmed();
            matrix->FTileWidth = numbers[2];
            matrix->FTileHeight = numbers[3];
            matrix->FOverX = numbers[4];
            matrix->FOverY = numbers[5];
            matrix->FMatrixWidth = static_cast<int>(numbers[6]);
            matrix->FMatrixHeight = static_cast<int>(numbers[7]);
            // Tiles advance by their size less the overlap, and the last one adds its overlap
            // back: 3 columns of width 100 with overlap 10 from x 0 reach 3 * 90 + 10 = 280.
            const TDoubleRect box{numbers[0], numbers[1],
                                  numbers[0] + matrix->FMatrixWidth * (numbers[2] - numbers[4]) + numbers[4],
                                  numbers[1] + matrix->FMatrixHeight * (numbers[3] - numbers[5]) + numbers[5]};
            matrix->SetByDoubleRect(box);
            extent.Include(box);
        } else {
            // An unknown key counts as damage, so a misspelt one is reported and not passed over.
            return damaged();
        }
    }
    if (MatrixCount() == 0)
        return Fail(kBadDefinition, "definice " + path + " nemá žádnou úroveň");
    // Reached only after a read without problems; a failed one leaves the layer's rectangle as it
    // was.
    SetByDoubleRect(extent);
}

} // namespace kib
