#pragma once

#include "app/codelists/tables/catalogue.h"
#include "app/codelists/tables/table_adaptor.h"
#include "kernel/entity.h"

#include <array>
#include <bitset>
#include <map>

namespace kib {

class TDatabaseClass;

/// What the code of a municipality with extended powers (ORP) has added where a forest office code could
/// stand instead, as in LES_URAD.
inline constexpr int kOrpOffset = 200000;

/// The way to a code table, whichever store the current plan keeps it in:
///
///     HodnotaZCiselniku(ciselnik.Table(CodeTable::TB_LT), "Kod", code, "POPIS")
///
/// It holds nothing itself: it asks the current SQLite holder while AktualniTypDatLHP is DBlite, and
/// otherwise the current Paradox holder. Ask for the table at every look-up instead of keeping it.
class tciselnik : public TOwnerEntity {
    KIB_CLASS(tciselnik, TOwnerEntity)

public:
    /// Null without the holder or the table.
    TMujTFDQueryTTable* Table(CodeTable table) const;
    /// Dropped without the holder.
    void SetTable(CodeTable table, TMujTFDQueryTTable* dataset);

    /// The number of the municipality with extended powers (its code plus kOrpOffset) for a six-digit code of
    /// a cadastral territory; 0 when the tables do not know it.
    int VypORP(int territoryCode) const;
};

/// The Paradox code tables. It opens those of the folder "ciselnik" itself, each on its first request; the
/// storage binds the rest, and may bind its own in place of any.
class tciselnik_TB : public TOwnerEntity {
    KIB_CLASS(tciselnik_TB, TOwnerEntity)

public:
    /// Null for a table that is not bound and cannot be opened; opening is tried once.
    TMujTFDQueryTTable* Table(CodeTable table);
    /// The dataset stays its owner's, and is forgotten when it ends.
    void SetTable(CodeTable table, TMujTFDQueryTTable* dataset);
    int VypORP(int territoryCode);

private:
    struct ClassRecipe;

    /// Null until the table has been opened or bound.
    TDatabaseClass* DatabaseClass(const ClassRecipe& recipe);

    std::array<Ref<TMujTFDQueryTTable>, kCodeTableCount> tables_;
    std::bitset<kCodeTableCount> triedToOpen_;
    std::vector<std::unique_ptr<TMujTFDQueryTTable>> opened_;
    std::map<const ClassRecipe*, Ref<TDatabaseClass>> classes_;
};

/// The SQLite code tables. The storage opens them, owns them and binds them here.
class tciselnikVCL : public TOwnerEntity {
    KIB_CLASS(tciselnikVCL, TOwnerEntity)

public:
    /// TB_KU6a and TB_KU6b are one table here.
    TMujTFDQueryTTable* Table(CodeTable table) const;
    void SetTable(CodeTable table, TMujTFDQueryTTable* dataset);
    int VypORP(int territoryCode) const;

private:
    std::array<Ref<TMujTFDQueryTTable>, kCodeTableCount> tables_;
};

/// The facade for elements that have none above them.
tciselnik& DefaultCiselnik();

/// The current Paradox holder, or null. Complains if the current plan is a SQLite plan.
tciselnik_TB* cislenikP();
/// The current SQLite holder, or null.
tciselnikVCL* CurrentSqliteHolder();

/// The storage calls these. A holder stays its owner's, and stops being current when it is freed; the one made
/// current before it, if that lives, is current again.
void SetCurrentParadoxHolder(tciselnik_TB* holder);
void SetCurrentSqliteHolder(tciselnikVCL* holder);

} // namespace kib
