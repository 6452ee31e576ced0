#pragma once

#include "app/gis/forest/stands.h"
#include "editing_window.h"
#include "tests/support/made_up_plan.h"

#include <QDirIterator>
#include <gtest/gtest.h>

namespace kib::test {

/// The sample project Ukazka, as tools/make-sample makes it from a made-up plan of twelve compartments with
/// ten bends in each border, open in the map window. It is made once for all tests and copied into each.
struct SampleProject : testing::Test, EditingWindow {
    static void SetUpTestSuite()
    {
        made = new ProgramCopy;
        WriteMadeUpPlan(made->Path("Projekty/Ukazka.xml"), 12, 10);
        const auto outcome = made->Run({made->Path("kib/Plan/Sample.ryn")});
        if (outcome.status != 0)
            throw Error("The sample was not made: " + outcome.output);
    }
    static void TearDownTestSuite()
    {
        delete made;
        made = nullptr;
    }

    SampleProject()
    {
        const QDir from(made->Path("Projekty"));
        for (QDirIterator files(from.path(), QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
            const QString name = from.relativeFilePath(files.next());
            folder.Write("Projekty/" + name, ReadBytes(files.filePath()));
        }
        Start({folder.Path("Projekty/Ukazka.ZPR")});
        WaitForResize();
    }

    void TearDown() override { EXPECT_EQ(unresolvedNames, QStringList()); }

    /// Chooses the task, looks at the point at a metre a pixel, and chooses the editor.
    void Use(const QString& task, const QString& editor, TDoubleCoord at)
    {
        Choose(task);
        WaitForResize();
        LookAt(at);
        Choose(editor);
    }

    /// The model point that a click at the point reports: the middle of its pixel.
    TDoubleCoord Exact(TDoubleCoord point) const
    {
        const QPoint pixel = Pixel(point);
        return Projection().GetModelPoint(pixel.x(), pixel.y());
    }

    TEntity& Selection() const { return *As<TEntity>(FindZarnoEntity(world, "World.WorkPlace.Selection")); }

    /// The groups of the map, which are the stand groups of the plan.
    std::vector<Tgis_PorostniSkupina*> Groups() const
    {
        return Layer("ARE_DET").ElementsOf<Tgis_PorostniSkupina>();
    }
    Tgis_PorostniSkupina& Group(const QString& compartment, const QString& name) const
    {
        for (auto* group : Groups()) {
            if (group->GetName() == name && group->Get_Oddeleni()->GetName() == compartment)
                return *group;
        }
        throw Error("No group " + compartment + " " + name);
    }

    /// In hectares.
    double TotalArea() const
    {
        return SumOverChildren<Tgis_ForestUnit>(&Layer("ARE_DET"), &Tgis_ForestUnit::GetPlocha);
    }

    static inline ProgramCopy* made = nullptr;
};

} // namespace kib::test
