/*
 * Keeps the current record on each level of an inventory and lets it be chosen by object, name or
 * number. A choice runs down the tree: campaign, stratum, then locality with sub-plot on one side
 * and plot with tree and point on the other. The setters clear what lies below, so choices must be
 * made from the top down. UpdateAll is separate from the selection and works through the strata of
 * all campaigns.
 */
#include "app/gis/inventory/inventory_model.h"

#include "app/gis/support/publishing.h"
#include "platform/core/collation.h"

namespace kib {
namespace {

/// Metres around the centres of plots.
constexpr double kPlotMargin = 10;

template <class Record>
Record* Numbered(TEntity* list, int number)
{
    // The search goes by element name, so a record is found only if its name is the plain decimal
    // number, such as "12" for 12.
    return As<Record>(list->FindElementName(QString::number(number)));
}

bool IsNamed(const TElement* record, const QString& name)
{
    // With no record the answer is false, so the callers go on to search.
    return record && SameText(record->GetName(), name);
}

void PlacePlots(Tpil_VS& stratum)
{
    for (Tpil_IP* plot : stratum.GetIP()->ElementsOf<Tpil_IP>()) {
        plot->RecalculateXY();
        // A plot without a position is not drawn, and would stretch the stratum to the origin of the grid.
        if (plot->FX == 0 || plot->FY == 0)
            continue;
        // Two opposite corners are enough: a plot at X = -700000 widens the rectangle to at least
        // -700010 and -699990, and likewise in Y.
        for (const double margin : {-kPlotMargin, kPlotMargin})
            stratum.GetRect()->UpdateByXY(plot->FX + margin, plot->FY + margin);
    }
}

} // namespace

KIB_PUBLISH(TPil_Model, "e_LHCModel")
{
    const auto subPlot = [](Self& model) { return model.FActualKIP.Get(); };
    const auto tree = [](Self& model) { return model.FActualVZ.Get(); };
    const auto point = [](Self& model) { return model.FActualPNO.Get(); };

    p.Field("pil_Version", &Self::Fpil_Version);
    p.Field("pil_CodeName", &Self::Fpil_CodeName);
    p.Property("IK_Name", Via(&Self::GetActualIK, &TElement::GetName), &Self::SetIK_Name).NotStored();
    p.Property("VS_Name", Via(&Self::GetActualVS, &TElement::GetName), &Self::SetVS_Name).NotStored();
    p.Property("KIL_Cislo", Via(&Self::GetActualKIL, &Tpil_KIL::FPLOCHA, -1), &Self::SetKIL_Cislo)
        .NotStored();
    p.Property("KIP_Cislo", Via(subPlot, &Tpil_KIP::FPODPLOCHA, -1), &Self::SetKIP_Cislo).NotStored();
    p.Property("IP_Cislo", Via(&Self::GetActualIP, &Tpil_IP::FLOKALITA, -1), &Self::SetIP_Cislo).NotStored();
    p.Property("VZ_Cislo", Via(tree, &Tpil_VZ::FKMEN, -1), &Self::SetVZ_Cislo).NotStored();
    p.Property("PNO_Cislo", Via(point, &Tpil_PNO::FPOMNO, -1), &Self::SetPNO_Cislo).NotStored();
    PublishTrigger(p, "UpdateAll", &Self::UpdateAll);
    p.Property("ActualIK", &Self::GetActualIK, &Self::SetActualIK).NotStored();
    p.Property("ActualVS", &Self::GetActualVS, &Self::SetActualVS).NotStored();
    p.Property("ActualIP", &Self::GetActualIP, &Self::SetActualIP).NotStored();
    p.Field("ActualVZ", &Self::FActualVZ).NotStored();
    p.Field("ActualPNO", &Self::FActualPNO).NotStored();
    // Unlike the other current records, this one and the sub-plot are not marked NotStored. Its
    // setter clears the sub-plot, so the sub-plot has to be set after it.
    p.Property("ActualKIL", &Self::GetActualKIL, &Self::SetActualKIL);
    p.Field("ActualKIP", &Self::FActualKIP);
    p.Computed("HOS", &Self::GetHOS);
    p.Computed("IK", &Self::GetIK);
}

void TPil_Model::SetActualIK(Tpil_IK* campaign)
{
    FActualIK = campaign;
    // Clears the plot, tree, point, locality and sub-plot as well, since SetActualVS passes the
    // change on.
    SetActualVS(nullptr);
}

void TPil_Model::SetActualVS(Tpil_VS* stratum)
{
    FActualVS = stratum;
    SetActualIP(nullptr);
    // A stratum without localities leaves none current, and the sub-plot is cleared in either
    // case.
    SetActualKIL(stratum ? stratum->GetKIL()->FindElementClass<Tpil_KIL>() : nullptr);
}

void TPil_Model::SetActualKIL(Tpil_KIL* locality)
{
    FActualKIL = locality;
    FActualKIP = nullptr;
}

void TPil_Model::SetActualIP(Tpil_IP* plot)
{
    FActualIP = plot;
    FActualVZ = nullptr;
    FActualPNO = nullptr;
}

void TPil_Model::SetIK_Name(const QString& name)
{
    // Choosing the current name again changes nothing, which keeps the stratum and plot that are
    // selected below it.
    if (!IsNamed(FActualIK, name))
        SetActualIK(As<Tpil_IK>(GetIK()->FindElementName(name)));
}

void TPil_Model::SetVS_Name(const QString& name)
{
    if (FActualIK && !IsNamed(FActualVS, name))
        SetActualVS(As<Tpil_VS>(FActualIK->GetVS()->FindElementName(name)));
}

void TPil_Model::SetKIL_Cislo(int number)
{
    // Without a stratum the call has no effect. With one, an unknown number leaves no locality
    // current.
    if (FActualVS && !(FActualKIL && FActualKIL->FPLOCHA == number))
        SetActualKIL(Numbered<Tpil_KIL>(FActualVS->GetKIL(), number));
}

void TPil_Model::SetKIP_Cislo(int number)
{
    if (FActualKIL && !(FActualKIP && FActualKIP->FPODPLOCHA == number))
        FActualKIP = Numbered<Tpil_KIP>(FActualKIL->GetKIP(), number);
}

void TPil_Model::SetIP_Cislo(int number)
{
    if (!FActualIK || (FActualIP && FActualIP->FLOKALITA == number))
        return;
    // The current stratum is asked first, so its own plot wins over one with the same number
    // elsewhere in the campaign.
    Tpil_IP* plot = FActualVS ? Numbered<Tpil_IP>(FActualVS->GetIP(), number) : nullptr;
    if (!plot) {
        plot = Numbered<Tpil_IP>(FActualIK->GetIP(), number);
        // The stratum has to change before the plot is set, because SetActualVS clears the current
        // plot. If the campaign lacks the number too, the stratum stays and the plot becomes null.
        if (plot)
            SetActualVS(plot->Get_VS());
    }
    SetActualIP(plot);
}

void TPil_Model::SetVZ_Cislo(int number)
{
    // An equal number keeps the tree; otherwise a missing plot or an unknown number leaves none
    // current.
    if (!(FActualVZ && FActualVZ->FKMEN == number))
        FActualVZ = FActualIP ? Numbered<Tpil_VZ>(FActualIP->GetVZ(), number) : nullptr;
}

void TPil_Model::SetPNO_Cislo(int number)
{
    if (FActualIP)
        FActualPNO = Numbered<Tpil_PNO>(FActualIP->GetPNO(), number);
}

void TPil_Model::UpdateAll()
{
    for (Tpil_IK* campaign : GetIK()->ElementsOf<Tpil_IK>()) {
        for (Tpil_VS* stratum : campaign->GetVS()->ElementsOf<Tpil_VS>())
            PlacePlots(*stratum);
    }
}

} // namespace kib
