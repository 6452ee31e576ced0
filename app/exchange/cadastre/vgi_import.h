#pragma once

#include "app/exchange/cadastre/parcel_reader_settings.h"
#include "draw/geometry/rect_entity.h"
#include "kernel/tool.h"

namespace kib {

class Tgis_ParcelModel;
class TTransformationTable;
class TTransformation_Kolinearni2D;
class TPolyLineElement;
class TPolyLineAreaElement;

/// Fills a parcel model from a text file of the digital cadastral map (VGI), or from a file of the same
/// records that orders the drawing in numbered levels. In a VGI file every parcel is an object (KLADPAR)
/// whose rings become the area of a new parcel part at once; a ring opened by "NL" is a hole, as a
/// building parcel lying inside. In the level format level 1 holds the boundary lines and level 2 the
/// number texts, and each text gives the area it lies in to a new parcel. A second file may follow.
///
/// File coordinates (a, b) are the model position (-a, -b). Texts of kind 28 are building parcels, with
/// negative numbers. A step that fails shows its message and sets Error to 1.
///
/// A description record S=2 or S=3 puts the map in a sheet system; its lines and texts are then moved into
/// the model square by square, as the design-file import does, after the script UserDialog has run. A point
/// on no sheet stops the import with a message and Error 1. HID gathers identical points for scripts.
class TCreateParcelModelFromDKM : public TTool, public ParcelLooks, public SheetSystemSettings {
    KIB_CLASS(TCreateParcelModelFromDKM, TTool)
public:
    void DoIt() override;
    QString NumberToPropertyName(int number) override;

    Tgis_ParcelModel* GetParcelModel() const;
    void SetParcelModel(Tgis_ParcelModel* model);

    Ref<TEntity> FARE_PAR;
    Ref<TEntity> FLIN_PAR;
    QString FFileName;
    QString FFileName1;
    bool FRCoord = false;
    bool FVGI = false;
    int FTXErr = 0;
    double FX0 = 0;
    double FY0 = 0;
    int FKVAL_B = 3;

    void ProcessLine(const QByteArray& line);
    TTransformation_Kolinearni2D* GetTrafo();
    TTransformationTable* GetTrafoTable();
    /// Identical points by their group name B and number, made on first use.
    TEntity* GetHID();
    /// A new identical point numbered `number` in the group `group`, at its source position, unless it is
    /// there already.
    void AddIDBod(double x, double y, const QString& group, const QString& number);
    /// The target position of that point, which then joins TrafoTable.
    void AddIDBodFinal(double x, double y, const QString& group, const QString& number);

private:
    struct Text {
        TDoubleCoord at;
        QString text;
    };

    bool ReadFile(const QString& fileName);
    void StartLineElement();
    void FinishLineElement();
    void ReadPoint(const QList<QByteArray>& tokens, qsizetype from);
    void SetHoleReading(bool on);
    void StartParcel(const QString& number);
    void CreateParcelsOfTexts();
    void Stop(const QString& message);
    bool TakesBody() const;

    Ref<TTransformation_Kolinearni2D> trafo_;
    Ref<TEntity> hid_;
    int lastLevel_ = 0;
    QString lastObject_;
    Owned<TPolyLineElement> line_;
    Ref<TPolyLineAreaElement> lastArea_;
    Ref<TPolyLineAreaElement> lastHole_;
    bool lineReading_ = false;
    bool parcelReading_ = false;
    bool holeReading_ = false;
    /// The file's texts are in UTF-8, as its byte-order mark says.
    bool utf8_ = false;
    int lineKind_ = 219;
    int lineAccuracy_ = 0;
    std::vector<Text> texts_;
};

} // namespace kib
