#pragma once

#include "app/exchange/cadastre/parcel_reader_settings.h"
#include "draw/geometry/rect_entity.h"
#include "kernel/tool.h"

#include <span>

namespace kib {

class Tgis_ParcelModel;
class TTransformationTable;
class TTransformation_Kolinearni2D;

/// Fills a parcel model from a design file: the lines of the parcel levels (and of the cadastral border
/// levels) go to LIN_PAR with the given kind, colour and symbol, areas are built from them, and each number
/// text of the parcel level, or of the building level (which makes the number negative), gives the area it
/// lies in to a new part of the parcel that it names ("12", "12/3"). The first text of the cadastral level
/// is the code of the cadastral unit; without one the parcels go to unit KU_KOD, or 1.
///
/// A step that fails shows its message ending ", operace končí" and sets Error to 1. Texts in no area are
/// counted in TXErr. Drawings whose lines reach positive Y lie in a sheet system: TrafoRequired is set, and
/// with CoordinateSystem 2 (Gusterberg) or 3 (St. Stephan) and its sheets given, the lines and texts are moved
/// into the model square by square. A point on no sheet stops the import with a message and Error 1, before
/// any parcel is made. UserDialog names a script that runs after the reading and before the transformation,
/// and may set both.
class TCreateParcelModelFromDGN : public TTool, public ParcelLooks, public SheetSystemSettings {
    KIB_CLASS(TCreateParcelModelFromDGN, TTool)
public:
    void DoIt() override;
    QString NumberToPropertyName(int number) override;

    Tgis_ParcelModel* GetParcelModel() const;
    void SetParcelModel(Tgis_ParcelModel* model);

    Ref<TEntity> FARE_PAR;
    Ref<TEntity> FLIN_PAR;
    QString FParcelyLevels;
    QString FKatastrLevels;
    QString FTextParcelyLevel;
    QString FTextStavebniLevel;
    QString FTextKatastrLevel;
    QString FFileName;
    bool FTest = false;
    int FTXErr = 0;

    TTransformation_Kolinearni2D* GetTrafo();
    TTransformationTable* GetTrafoTable();

protected:
    void Destroy() override;

    /// Moves the lines of LIN_PAR and the points into the model; false when it stopped part-way.
    bool Transform(std::span<TDoubleCoord* const> points);

private:
    void Stop(const QString& message);
    TEntity* GetLevel(const QString& level) const;

    Owned<TRectEntity> dgn_;
    Ref<TTransformation_Kolinearni2D> trafo_;
};

} // namespace kib
