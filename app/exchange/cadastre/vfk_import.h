#pragma once

#include "draw/geometry/rect_entity.h"
#include "kernel/tool.h"

#include <map>
#include <memory>

namespace kib {

class Tgis_ParcelModel;
class Tgis_ParcelaCast;
class Tgis_Majitele;
class Tgis_People;
class TAreaElement;
class TDevice;
class TKavonTextElement;

/// Fills a parcel model from an exchange file of the cadastral register (VFK): cadastral units with their
/// names, parcels and their parts with land type, deed number, land for forest functions and owner, the
/// boundary lines of parcels (into LIN_PAR) and of buildings and other map elements (into LIN_PARSLU, when
/// given). The parcel areas are built from the boundary lines, and each area takes the parcel part whose
/// number text (an OP row of kind PC) lies in it.
///
/// Register coordinates Y, X become the model position (-Y, -X). A building parcel has a negative number.
/// `Plocha` of a part is its drawn area in m², `Vymera` the recorded one in hectares.
///
/// A file without its closing "&K" record is cut short and refused before anything is read; so is one that
/// declares UTF-8 and is not written in it. A file that gives no parcel, or two PAR rows of one identifier,
/// is refused too. A step that fails shows its message ending ", operace končí" and sets Error to 1; the
/// people (Lide) and owners (Majitele) are given only what a reading that succeeds has read. A row whose
/// number or coordinate lies outside its field's range is refused with a protocol line; RefusedRows counts
/// them, and the count ends the protocol. Connection rows naming no known
/// point set LostPoint; number texts in no area are counted in TXErr, those naming no part in TXNopar.
///
/// With DPMOnly it reads only the map texts (DPM rows of type TPP) into DPMTextLayer: DPMTextFilter names
/// the text kinds of the register to take, each by a string element whose value is the map's kind of text;
/// the kinds that it lacks are collected in DPMTextErr. The texts are measured on Device.
class TCreateParcelModelFromISKN : public TTool {
    KIB_CLASS(TCreateParcelModelFromISKN, TTool)
public:
    TCreateParcelModelFromISKN();
    ~TCreateParcelModelFromISKN() override;
    void DoIt() override;
    QString NumberToPropertyName(int number) override;

    Tgis_ParcelModel* GetParcelModel() const;
    void SetParcelModel(Tgis_ParcelModel* model);

    Ref<TEntity> FARE_PAR;
    Ref<TEntity> FLIN_PAR;
    Ref<TEntity> FLIN_PARSLU;
    Ref<TEntity> FPNT;
    bool FParcelyFromModel = false;
    bool FDPMOnly = false;
    Ref<TEntity> FDPMTextLayer;
    Ref<TDevice> FDevice;
    TEntity* GetDPMTextFilter() const { return FDPMTextFilter; }
    TEntity* GetDPMTextErr() const { return FDPMTextErr; }
    /// Both make the reader one of the entity's owners.
    void SetDPMTextFilter(TEntity* filter);
    void SetDPMTextErr(TEntity* missing);
    Ref<Tgis_Majitele> FMajitele;
    Ref<Tgis_People> FLide;
    QString FFileName;
    QString FFileName1;
    int FLin_ParcelaGroup = 219;
    int FLin_ParcelaColor = 11;
    int FLin_ParcelaSymbol = 15640;
    int FLin_BudovaGroup = 220;
    int FLin_BudovaColor = 12;
    int FLin_BudovaSymbol = 1;
    int FLin_DPMGroup = 221;
    int FLin_DPMColor = 13;
    int FLin_DPMSymbol = 1;
    int FAre_ParcelaColor = 9;
    int FKU_KOD = 0;
    bool FTest = false;
    bool FUTF8 = false;
    bool FNoPar = false;
    bool FLostPoint = false;
    int FTXErr = 0;
    int FTXNopar = 0;
    /// Rows of blocks that were not declared before them.
    int FUndeclaredRows = 0;
    /// Rows refused for a number outside the range of its field.
    int FRefusedRows = 0;

    struct Reading;

protected:
    void Destroy() override;

private:
    bool CHeckProperties();
    bool ReadFile(const QString& fileName);
    /// Refuses a file that declares UTF-8 and is not written in it.
    bool CheckUtf8(const QString& fileName, const QByteArray& bytes);
    void ReportRefusedRows();
    /// Tells how many lines lack a point, naming the first few.
    void ReportLinesLackingPoints();
    void ProcessAfterRead();
    void CreateAreas();
    void CreateParcels();
    void AddParcel(const QString& text, const QString& partId, TAreaElement* area);
    void FinishData();
    void Stop(const QString& message);
    /// A map text of a DPM row: the position, angle (grads), text, register kind and reference-point code.
    void AddMapText(TDoubleCoord at, double grads, const QString& text, const QString& kind, int reference);
    /// The element's text rectangle and style, from its kind, on Device.
    void Measure(TKavonTextElement& text);

    Ref<TEntity> FDPMTextFilter;
    Ref<TEntity> FDPMTextErr;
    std::unique_ptr<Reading> reading_;
    Owned<TEntity> areas_;
};

/// The vertices of the arc from p1 through p2 to p3, whose chords stay within 0.01 of it, up to
/// arc_angles::kMostArcChords of them. Three points on one line have no circle: they give the straight line
/// p1, p3.
std::vector<TDoubleCoord> ArcThroughPoints(TDoubleCoord p1, TDoubleCoord p2, TDoubleCoord p3);

/// The values of one record, split at the semicolons outside double quotes.
QStringList SplitVfkRecord(QStringView record);

} // namespace kib
