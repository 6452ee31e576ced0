#include "app/exchange/plan/voq_conversion.h"

#include "app/forest/tree/compartment.h"
#include "app/forest/tree/unit.h"
#include "app/storage/modules/data_module.h"
#include "app/storage/rows/plan_tables.h"
#include "app/storage/unit/forest_unit.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/run_status.h"
#include "platform/dataset/transaction.h"

namespace kib {

KIB_PUBLISH(TConvertLesniCelek, "T_ConvertVOQ")
{
    p.Field("VOQDirectory", &Self::FVOQDirectory);
    p.Field("VOQOutputDirectory", &Self::FVOQOutputDirectory);
    p.Field("LesniCelek", &Self::FLesniCelek).Public();
}

namespace {

TLesniCelek* NewUnit(TTool& tool)
{
    TWorld* world = WorldOf(&tool);
    TEntity* model = world ? world->GetObjectModel() : nullptr;
    Owned<TLesniCelek> unit = New<TLesniCelek>();
    return static_cast<TLesniCelek*>(model ? model->Adopt(std::move(unit)) : unit.Release());
}

QString Quoted(const QString& folder)
{
    return "\"" + folder + "\"";
}

} // namespace

bool TConvertLesniCelek::CreateLesniCelek()
{
    // An output that cannot take the copy gets nothing of it, which ends an unattended run as failed; a source
    // without a plan only has nothing to copy.
    if (SamePath(ExpandFileName(FVOQDirectory), ExpandFileName(FVOQOutputDirectory))) {
        ShowMessage("Výstupní adresář " + Quoted(FVOQOutputDirectory) +
                    " je zdrojem dat; plán by se smazal.");
        ReportUnwritten();
        return false;
    }
    // The output is a plan of its own, so that emptying it can never reach the source or a plan that
    // qvk.ini remembers.
    output_ = NewUnit(*this);
    output_->NajdiTypDatLHP(false, FVOQOutputDirectory, false, false, true, false);
    if (output_->GetTypDatLHP() != TTypDatLHP::voq98) {
        ShowMessage("V adresáři " + Quoted(FVOQOutputDirectory) +
                    " nejsou data LHP v tabulkách DB98 (Paradox)");
        ReportUnwritten();
        DestroyLesniCelek();
        return false;
    }
    FLesniCelek = NewUnit(*this);
    FLesniCelek->NajdiTypDatLHP(false, FVOQDirectory, false, true, true, true);
    if (FLesniCelek->GetTypDatLHP() == TTypDatLHP::NeniLHP) {
        ShowMessage("V adresáři " + Quoted(FVOQDirectory) + " nejsou data LHP");
        DestroyLesniCelek();
        return false;
    }
    FLesniCelek->nactiPrvniOddeleni();
    return true;
}

void TConvertLesniCelek::DestroyLesniCelek()
{
    for (Ref<TLesniCelek>* unit : {&FLesniCelek, &output_}) {
        if (*unit)
            (*unit)->Free();
        *unit = nullptr;
    }
}

void TConvertLesniCelek::DoIt()
{
    Inherited::DoIt();
    // Error stays 1 unless the plan is copied whole, so that the script does not say that it is (each failure
    // has been told).
    FError = 1;
    if (!CreateLesniCelek())
        return;
    const QScopeGuard destroy([this] { DestroyLesniCelek(); });
    TStringListElement* list = FLesniCelek->SeznamOddeleni();
    const int count = list ? list->Count() : 0;
    const ProgressScope progress(*this, "Konverze VOQu", std::max(0, count - 1));
    PlanTables& plan = output_->LOvr98vd()->WritablePlan();
    Transaction transaction(*plan.GetDatabase());
    if (!plan.SmazVse(false) || !plan.UlozLHC(*FLesniCelek->LHC()))
        return;
    for (int i = 0; i < count; ++i) {
        TOddeleni* compartment = FLesniCelek->LHC()->Oddeleni();
        if (!compartment)
            break;
        SetProgress(i);
        SetProgressText("ODD: " + QString::number(compartment->FODD));
        LetMessagesRun();
        if (!plan.UlozOddeleni(*compartment, TVcetneBarev::VcetneBarvy1))
            return;
        if (i < count - 1)
            FLesniCelek->nactiOddeleni(false);
    }
    transaction.Commit();
    FError = 0;
}

} // namespace kib
