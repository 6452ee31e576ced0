#pragma once

#include "app/forest/base/forest_element.h"
#include "app/forest/base/string_lists.h"

#include <memory>

/// A forest unit seen owner by owner: the list of its owners with their stands and totals, one owner with
/// exactly its parts of the plan, the grouping by owner and cadastral territory, and the list of stands that
/// pass to another owner. Scripts call all of it by name on the unit.
namespace kib {

class Dataset;
class TEntity;
class TLesniCelek;
class TLesniStringListElement;
class TMujTFDQueryTTable;
class TStringListElement;
class Tmajetky;
class TmajetkyMN;

/// The unit's link to the table of returns, through which owners are joined to the code list of owners:
/// the table, opened by the owner column, and how the columns of both map (phs.ini).
class TPripojeniMajitele : public TObecnyLesniPrvek {
    KIB_CLASS(TPripojeniMajitele, TObecnyLesniPrvek)

public:
    TPripojeniMajitele();
    ~TPripojeniMajitele() override;

    std::unique_ptr<TMujTFDQueryTTable> Navraty;
    Ref<TLesniStringListElement> PredpisPripojeniKolonekNavratu;
    Ref<TLesniStringListElement> PredpisPripojeniKolonekCiselnikuMajitele;
};

/// Null until VytvorPristupKMajiteli has succeeded.
TPripojeniMajitele* PripojeniMajitele(TLesniCelek& unit);
/// Lets the user choose the table of returns until it opens or the user gives up, and indexes it by the owner
/// columns that phs.ini names. A failure leaves the unit without a link.
void VytvorPristupKMajiteli(TLesniCelek& unit);

/// Walks every compartment, and rebuilds the unit's owner list from the stands: one record for each owner,
/// with a record of each of its stands and its summed areas, fellings and stock. Duplicates of the list
/// before are merged into one record.
void NactiSeznamMajitelu(TLesniCelek& unit);

/// Where a Paradox plan keeps its owners' data; empty for other kinds.
QString AdresarTabulky_TBSepMaj(TLesniCelek& unit);
/// Completes the listed owners from that table, if it opens.
void NactiZTabulky_TBSepMaj(TLesniCelek& unit);
/// Completes the listed owners from a table that the user chooses, as a mapping ini file says.
void NactiZTabulky_Navrat(TLesniCelek& unit);

/// Loads the owner of the first row as the header's owner, with each compartment that a row names, cut down
/// to that owner's parts.
void NactiMajitele(TLesniCelek& unit, Dataset& rows);
/// Loads the owner of the record with the compartments of its stands, each read once. `memo` may be null.
void NactiJednohoMajiteleOr(TLesniCelek& unit, Tmajetky* owner, bool areaAsMeasure, TStringListElement* memo);

/// The unit's elements grouped by owner code, owner kind and cadastral territory, made on first use.
TEntity* KatastryPodleMajitelu(TLesniCelek& unit);
void ObnovKatastryPodleMajitelu(TLesniCelek& unit);

/// The list of stands that pass to another owner, kept in the catalogue entry's shared auxiliary folder.
void NactiTransforDleMajitele(TLesniCelek& unit);
void UlozTransforDleMajitele(TLesniCelek& unit);
/// Of several orders for one stand keeps the one that names its present owner, else the last.
void vyhazZTransformceStejne(TLesniCelek& unit);
/// Moves the stand records of the owner list as the orders say. `affected` gets the owners that changed.
/// False when an order names an owner that the list lacks.
bool opravPorMajitelePodlePorTransformace(TLesniCelek& unit, Owned<TmajetkyMN>& affected,
                                          TStringListElement* memo);

/// Lets the code books ask the enterprise database for this unit.
void NactiCiselZarnoZOraclu(TLesniCelek& unit);

/// The name under which a record that a repair has added to an owner goes: this, a blank and the stand.
inline const QString kRepairPrefix = QStringLiteral("OPR");

void RegisterUnitOwners();

} // namespace kib
