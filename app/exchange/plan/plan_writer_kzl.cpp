/*
 * Writes the blocks KOM, VOD, VRS and KZL, each from data that a script loads just before the
 * writing. ImportBlock runs the script and returns what it left in FWorkEntity, BlockPart picks a
 * named part out of that layer, and the Save methods pass the parts on to the writers of lines,
 * areas and points. FWorkEntity is shared and cleared at each import, so a layer has to be
 * written, or held by a reference, before the next script runs.
 */
#include "app/exchange/plan/plan_writer.h"

#include "app/gis/forest/forest_model.h"
#include "geo/space/area_element.h"

// The blocks of the state enterprise. Their data are not part of the plan: a script for each block hands
// back in WorkEntity the layer to write.

namespace kib {

TEntity* TExportLHCtoXML::ImportBlock(const QString& block)
{
    // Cleared first, so that a script that sets nothing gives null and not the layer of the block
    // before.
    FWorkEntity = nullptr;
    SetProgressText("Import " + block + " ...");
    LetMessagesRun();
    RunScript(paths_.value("Import" + block + "Script"));
    return FWorkEntity;
}

TEntity* TExportLHCtoXML::BlockPart(TEntity* layer, const QString& name)
{
    // A null layer gives null, so the result of ImportBlock can go straight in.
    return layer ? As<TEntity>(layer->FindElementName(name)) : nullptr;
}

void TExportLHCtoXML::SaveKOM()
{
    TEntity* lines = ImportBlock("KOM");
    if (!lines)
        return;
    SaveLineEntity(lines, 2100, "CES");
    // PRU is imported only after KOM has given a layer, and only once that layer is written.
    if (TEntity* paths = ImportBlock("PRU"))
        SaveLineEntity(paths, 2200, "PRU");
}

void TExportLHCtoXML::SaveVOD()
{
    if (TEntity* layer = ImportBlock("VOD")) {
        SaveLineEntity(BlockPart(layer, "PTK"), 3100, "PTK");
        SaveAreaEntity(BlockPart(layer, "RN"), 3200, "RN");
    }
}

void TExportLHCtoXML::SaveVRS()
{
    if (TEntity* layer = ImportBlock("VRS")) {
        SaveLineEntity(BlockPart(layer, "VRS"), 5100, "VRS");
        SavePointEntity(BlockPart(layer, "KOT"), 5100, "KOT");
    }
}

void TExportLHCtoXML::SaveKZL()
{
    SaveElement(Definition("KZL"), [this] {
        SaveLS();
        // Stage 1 writes LS and PAR, stage 2 adds SKP and ZRO, and stage 3 adds REV between LS and
        // PAR.
        if (FKZL_ETAPA >= 3)
            SaveREV();
        SavePAR();
        if (FKZL_ETAPA >= 2) {
            SaveSKP();
            SaveZRO();
        }
    });
}

void TExportLHCtoXML::SaveLS()
{
    if (TEntity* areas = BlockPart(ImportBlock("LS"), "P_LS"))
        SaveAreaEntity(areas, 7500, "P_LS");
}

void TExportLHCtoXML::SaveREV()
{
    ImportBlock("REV");
    // Holds the REV layer while the import of LU clears FWorkEntity. A layer from LU takes its
    // place; without one, REV is put back below.
    Ref<TEntity> districts = FWorkEntity;
    if (TEntity* later = ImportBlock("LU"))
        districts = later;
    FWorkEntity = districts;
    TDTDModelElement* definition = Definition("REV");
    TDTDModelElement* image = definition ? definition->FindDTDElement("REV_OBRAZ") : nullptr;
    if (!districts || !image)
        return;
    SetProgressText("REV ");
    if (districts->NoElements())
        return SetErrorText("A Layer " + districts->GetName() + " is Empty");
    for (int index = 0; TElement * child : districts->ElementsView()) {
        // Progress is shown at every fiftieth child: the 51st has index 50, and index - 1 undoes
        // the increment.
        if (index++ % 50 == 0) {
            SetProgressText(QString("REV %1/%2").arg(index - 1).arg(districts->GetLastIndex()));
            LetMessagesRun();
        }
        auto* district = As<Tgis_LS>(child);
        if (!district || !Is<TAreaElement>(district->GetGeometry()))
            continue;
        FillGElementAttributes(definition, district);
        SaveElement(definition, [&] {
            SaveElement(image, [&] { SaveMP(district->GetGeometry(), image->DTDElementExists("MP")); });
            if (!district->GetNoLus())
                SaveAreaEntity(district->GetLUs(), 7900, "LU");
        });
    }
}

void TExportLHCtoXML::SavePAR()
{
    TEntity* layer = ImportBlock("PAR");
    SaveLineEntity(BlockPart(layer, "L_PAR"), 8210, "L_PAR");
    SaveAreaEntity(BlockPart(layer, "P_PAR"), 8210, "P_PAR");
}

void TExportLHCtoXML::SaveSKP()
{
    TEntity* layer = ImportBlock("SKP");
    SaveLineEntity(BlockPart(layer, "L_SKP"), 8320, "L_SKP");
    SaveAreaEntity(BlockPart(layer, "P_SKP"), 8320, "P_SKP");
}

void TExportLHCtoXML::SaveZRO()
{
    if (TEntity* lines = ImportBlock("ZRO"))
        SaveLineEntity(lines, 0, "ZRO");
}

} // namespace kib
