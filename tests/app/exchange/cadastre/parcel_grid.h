#pragma once

#include "app/exchange/cadastre/vfk_import.h"
#include "app/gis/cadastre/parcel_model.h"
#include "cad/cad_fixture.h"

namespace kib::test {

/// The parcels of make-cadastre: a grid of 4 by 3 cells of 100 m in one unit, parcel n in part 1000 + n
/// (1001 ... 1006, then the building 1007 inside parcel 7, which is 1008, and 1009 ... 1013), each with an
/// owner of its own; the far column bows out in an arc. The parts lie in `areas`, their lines in `lines`
/// (LIN_PAR).
class ParcelGridTest : public CadTest {
protected:
    void SetUp() override
    {
        CadTest::SetUp();
        const QString path = folder.Path("parcely.vfk");
        QProcess maker;
        maker.start(SourcePath("tools/make-cadastre"), {path});
        ASSERT_TRUE(maker.waitForFinished(60000));
        lines->SetName("LIN_PAR");
        reader->SetParcelModel(model.Get());
        reader->FARE_PAR = areas.Get();
        reader->FLIN_PAR = lines.Get();
        reader->FFileName = path;
        reader->DoIt();
        ASSERT_EQ(reader->FError, 0);
    }

    Tgis_ParcelaCast& Part(const QString& id) const
    {
        for (auto* part : areas->ElementsOf<Tgis_ParcelaCast>()) {
            if (part->FaID == id)
                return *part;
        }
        throw std::runtime_error("no part");
    }

    Tgis_Katastr& Unit() const { return *model->GetKatastrCislo(600001); }

    Owned<Tgis_ParcelModel> model = New<Tgis_ParcelModel>();
    Owned<TGeometryElementCollection> areas = New<TGeometryElementCollection>();
    Owned<TPolyLineCollection> lines = New<TPolyLineCollection>();
    Owned<TCreateParcelModelFromISKN> reader = New<TCreateParcelModelFromISKN>();
};

} // namespace kib::test
