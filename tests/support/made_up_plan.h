#pragma once

#include "app/exchange/plan/plan_reader.h"
#include "app/exchange/register.h"
#include "app/gis/cadastre/parcel_model.h"
#include "app/gis/forest/forest_model.h"
#include "tests/support/test_support.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

/// Realistic data for tests and benchmarks. The program USES Exchange.
namespace kib::test {

/// Writes a plan with tools/make-plan, and answers its totals. Each compartment has sub-compartments A and B
/// with stands a and b, and 39 stand groups of about 130 m by 130 m; the first lies north-east of
/// (-640000, -1130000). With `geojson` the same areas go there too, each with its designation (LHC, ODD,
/// DIL, POR, PSK).
inline QJsonObject WriteMadeUpPlan(const QString& file, int compartments, int bends = 2,
                                   const QString& geojson = {})
{
    QProcess maker;
    QStringList arguments{file, "--compartments", QString::number(compartments), "--bends", QString::number(bends)};
    if (!geojson.isEmpty())
        arguments << "--geojson" << geojson;
    maker.start(SourcePath("tools/make-plan"), arguments);
    if (!maker.waitForFinished(-1) || maker.exitCode() != 0)
        throw Error("make-plan: " + QString::fromUtf8(maker.readAllStandardError()));
    return QJsonDocument::fromJson(maker.readAllStandardOutput()).object();
}

/// A reader for the map of a project's DATA, whose "Layers", "LHC" and "PARCELY" are made if missing.
inline Owned<TLHC_XMLLoader> MapReader(TEntity& data, const QString& file)
{
    RegisterExchange();
    Owned<TLHC_XMLLoader> reader = New<TLHC_XMLLoader>(file);
    reader->FLayers = data.NamedPart<TOwnerEntity>("Layers");
    reader->FLHCModel = data.NamedPart<Tgis_ForestModel>("LHC");
    reader->FParcelModel = data.NamedPart<Tgis_ParcelModel>("PARCELY");
    return reader;
}

/// Fills the forest model and the layers ARE_DET and LIN_DET of DATA, and answers the plan's totals.
inline QJsonObject ImportMadeUpPlan(TEntity& data, int compartments = 2)
{
    const TempFolder folder;
    const QJsonObject totals = WriteMadeUpPlan(folder.Path("plan.xml"), compartments);
    MapReader(data, folder.Path("plan.xml"))->DoIt();
    return totals;
}

} // namespace kib::test
