#pragma once

#include "app/forest/register.h"
#include "app/forest/stock/series_question.h"
#include "app/forest/tree/all.h"
#include "platform/core/scoped_value.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace kib::test {

/// A unit with one stand group of 2 ha. Properties are given as "VEK=80 ZAKM=9", and go in by name.
class StandFixture : public testing::Test {
protected:
    StandFixture()
    {
        RegisterForest();
        unit = New<TLHC>();
        stand = unit->OddeleniMN()->AddNew("1")->DilecMN()->AddNew("A")->PorostMN()->AddNew("a");
        group = stand->PorostniSkupinaMN()->AddNew("8");
        Set(*group, "PSK_P=2 LT=5K1");
    }

    template <class T>
    static T& Set(T& element, const QString& properties)
    {
        for (const QString& property : properties.split(u' ', Qt::SkipEmptyParts)) {
            const QString name = property.section(u'=', 0, 0);
            EXPECT_TRUE(element.HasPropertyByName(name)) << name.toStdString();
            element.SetPropertyStringByName(name, property.section(u'=', 1));
        }
        return element;
    }

    /// The values of the named properties, separated like the names.
    static std::string Get(TElement& element, const QString& names)
    {
        QStringList values;
        for (const QString& name : names.split(u' '))
            values.append(element.GetPropertyStringByName(name));
        return values.join(u' ').toStdString();
    }

    /// Gives the element cell marks, and marks these cells as entered by hand.
    template <class T>
    static T& Mark(T& element, const QString& cells = {})
    {
        element.VlastnostiMNCreateKdyzNejsou();
        for (const QString& cell : cells.split(u' ', Qt::SkipEmptyParts))
            element.SetBarva(cell, clAqua);
        return element;
    }

    TEtaz& AddStorey(const QString& properties) { return Set(*group->EtazMN()->AddNew(), properties); }
    static TDrevina& AddRow(TEtaz& storey, const QString& properties)
    {
        return Set(*storey.DrevinaMN()->AddNew(), properties);
    }
    static TZalesneni& AddPlanting(TEtaz& storey, const QString& properties)
    {
        return Set(*storey.ZalesneniMN()->AddNew(), properties);
    }

    TestWorld world;
    ScriptedPrompt& prompt = world.prompt;
    const ScopedValue<RecomputationAnswers> answers{RememberedAnswers, {}};
    Owned<TLHC> unit;
    TPorost* stand;
    TPorostniSkupina* group;
};

} // namespace kib::test
