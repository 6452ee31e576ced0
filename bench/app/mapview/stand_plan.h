/*
 * Reads a generated plan into a test world, runs the map scripts over it and opens an off-screen
 * bitmap for drawing benchmarks. ThePlan is the way in: it starts the application, then makes one
 * plan for each compartment count and hands the same one out afterwards. The view that LookAcross
 * sets therefore stays for the next caller with that count.
 */
#pragma once

// The made-up plan of the map benchmarks: its stand map read as the program reads it.

#include "app/geomtools/register.h"
#include "app/gis/forest/stands.h"
#include "app/mapview/register.h"
#include "app/mapview/themes/thematic_maps.h"
#include "app/scripttools/register.h"
#include "draw/device/bitmap_device.h"
#include "draw/geometry/palette.h"
#include "platform/core/paths.h"
#include "script/command_line.h"
#include "tests/support/made_up_plan.h"
#include "tests/support/test_world.h"
#include "tests/support/window_support.h"

#include <map>

namespace kib::bench {

inline constexpr QSize kWindow(1600, 1000);

struct Plan : test::TestWorld {
    explicit Plan(int compartments)
    {
        RegisterMapView();
        RegisterGeomTools();
        RegisterScriptTools();
        SetProgramFolder(test::ProgramPath());
        NactiBarvickuZeSouboru(test::ProgramPath("Paleta.opl"));

        const test::TempFolder folder;
        test::WriteMadeUpPlan(folder.Path("plan.xml"), compartments, 10);
        TEntity& data = *world->GetObjectModel()->AddNamed<TOwnerEntity>("DATA");
        test::MapReader(data, folder.Path("plan.xml"))->DoIt();
        for (const char* script : {"Maps/00_Collection.ryn", "Maps/10_Stands.ryn", "Labels.RYN"})
            RunScriptFile(test::ProgramPath("kib/") + script, world);
        // The map and its layer are looked up only now, when the plan is read and the scripts have
        // run.
        map = world->GetObjectModel()->FindElementClass<TThematicMaps>()->GetActualMap();
        groups = As<TRectEntity>(map->FLayers->FindElementName("ARE_DET"));

        device->OwnBitmap(std::make_unique<TBitmap>(kWindow.width(), kWindow.height()));
        device->GetPage()->SetColor(clWhite);
        device->GetProjection()->SetVirtualScale(10000);
    }

    /// With 0 it shows the whole plan.
    void LookAcross(double metres) const
    {
        const TDoubleRect whole = groups->GetDoubleRect();
        // The height follows the window's shape: 1600 metres across give halves of 800 and 500,
        // and so a view of 1600 by 1000.
        const TDoubleCoord half{metres / 2, metres / 2 * kWindow.height() / kWindow.width()};
        const TDoubleRect view =
            metres > 0 ? TDoubleRect::Spanning(whole.Center() - half, whole.Center() + half) : whole;
        device->GetProjection()->ChangeProjectionByRect(view, device->GetPage());
    }

    // Borrowed from the world's object model, not owned.
    TThematicMap* map;
    TRectEntity* groups;
    const Owned<TBitmapDevice> device = New<TBitmapDevice>();
};

inline Plan& ThePlan(int compartments)
{
    test::StartOffscreenApplication();
    static std::map<int, Plan*> plans;
    // A count not seen before gets a null entry, which the new plan then fills through this
    // reference.
    Plan*& plan = plans[compartments];
    if (!plan)
        plan = new Plan(compartments);
    return *plan;
}

} // namespace kib::bench
