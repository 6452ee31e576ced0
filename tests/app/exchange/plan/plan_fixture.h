#pragma once

#include "geo/space/area_element.h"
#include "kernel/tool.h"
#include "platform/core/error.h"
#include "platform/core/pump.h"
#include "tests/support/break_by_click.h"
#include "tests/support/made_up_plan.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <QCoreApplication>

namespace kib::test {

/// A closed square ring whose corner nearest to the origin has these positive grid coordinates.
inline QString Ring(int x, int y, int side)
{
    QString text = "<L>";
    for (const auto& [dx, dy] : {std::pair(0, 0), {side, 0}, {side, side}, {0, side}, {0, 0}})
        text += QString("<B S=\"%1$%2\"/>").arg(y + dy).arg(x + dx);
    return text + "</L>";
}

inline QString Polygon(const QString& rings)
{
    return "<P>" + rings + "</P>";
}

/// A plan with the one stand 12 A a, which holds `content`; `after` follows the compartment.
inline QString OneStand(const QString& content, const QString& after = {})
{
    return R"(<DATAISLH><LHC LHC_KOD="7" LHC_NAZ="Žďár &amp; okolí" LHP_OD="1.1.2025"><ODD ODD="12"><DIL DIL="A"><POR POR="a">)" +
           content + "</POR></DIL></ODD>" + after + "</LHC></DATAISLH>";
}

/// The tool run in a child process as a user whom access rights bind: 0 where it refused (threw, or kept an
/// error), as InChildBoundByAccessRights answers.
inline int RunBoundByAccessRights(TTool& tool)
{
    return InChildBoundByAccessRights([&] {
        tool.DoIt();
        if (tool.FError != 0)
            throw Error("refused");
    });
}

class PlanTest : public testing::Test {
protected:
    QString Write(const QString& xml) const { return folder.Write("plan.xml", ToWindows1250(xml)); }
    Owned<TLHC_XMLLoader> Reader(const QString& xml) const { return MapReader(*data, Write(xml)); }

    Tgis_ForestModel& Forest() const { return *data->FindElementClass<Tgis_ForestModel>(); }
    TEntity* Layer(const QString& name) const
    {
        return As<TEntity>(As<TEntity>(data->FindElementName("Layers"))->FindElementName(name));
    }
    Tgis_PorostniSkupina& Group(const QString& name) const
    {
        return *As<Tgis_PorostniSkupina>(Layer("ARE_DET")->FindElementName(name));
    }

    TestWorld world;
    const TempFolder folder;
    const Owned<TOwnerEntity> data = New<TOwnerEntity>();
};

} // namespace kib::test
