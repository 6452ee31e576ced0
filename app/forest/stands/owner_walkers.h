#pragma once

#include "app/forest/tree/fwd.h"
#include "kernel/recursor.h"

#include <QHash>
#include <QSet>

/// Walks that look at a compartment owner by owner: what each owner holds, and a compartment cut down to one
/// owner's parts.
namespace kib {

class Tmajetky;
class TmajetkyMN;

/// Adds to an owner list every stand of the compartment it walks, once: the stand's owner gets a record of
/// the stand, and the stand's areas, fellings and stock go to the owner's totals. An owner that is not listed
/// is added, named "kind-code". One walker may walk one compartment after another.
class TVyberMajiteleOr : public TRecursor {
    KIB_CLASS(TVyberMajiteleOr, TRecursor)

public:
    bool QGoInside(TElement* /*element*/) override { return true; }
    bool QProcessBefore(TElement* /*element*/) override { return true; }
    void Process(TElement* element) override;

    /// The walker does not own it.
    TmajetkyMN* GetMajetkyMN() const { return FMajetkyMN; }
    void SetMajetkyMN(TmajetkyMN* owners);

private:
    Tmajetky& OwnerOf(int kind, const QString& code, const TPorost& stand);
    QSet<QString>& StandsOf(Tmajetky& owner);

    Ref<TmajetkyMN> FMajetkyMN;
    /// The last owner of each kind and code, and the stands that each owner has a record of.
    QHash<QString, Tmajetky*> owners_;
    QHash<const Tmajetky*, QSet<QString>> stands_;
};

/// Gives a stand that has no stand group the owner of its first non-forest record, that is the owner that
/// the record has passed to.
class TPresunMajiteleZBezlesiDoPorostu : public TRecursor {
    KIB_CLASS(TPresunMajiteleZBezlesiDoPorostu, TRecursor)

public:
    bool QGoInside(TElement* /*element*/) override { return true; }
    bool QProcessBefore(TElement* /*element*/) override { return true; }
    void Process(TElement* element) override;

    bool FBylaProvedenaZmenaMajitele = false;
};

/// Keeps in the compartment only the stand groups, non-forest and other land of that owner (as transformed),
/// then only the stands and sub-compartments that still hold any. Codes are compared without spaces.
void PonechJenMajitele(int kind, const QString& code, TOddeleni& compartment);

} // namespace kib
