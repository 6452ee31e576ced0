#include "kernel/sorting/sort_tools.h"
#include "kernel/sorting/sorted_entity.h"
#include "tests/support/test_support.h"

#include <gmock/gmock.h>

namespace kib {
namespace {

/// Adds "name=value" items.
void Fill(TEntity& entity, const QString& items)
{
    for (const QString& item : items.split(u' ')) {
        const Owned<TStringEntity> element = New<TStringEntity>();
        element->SetName(item.section(u'=', 0, 0));
        element->FValue = item.section(u'=', 1);
        entity.AddElement(element);
    }
}

QString Names(const TEntity& entity)
{
    QStringList names;
    for (const TElement* element : entity.Elements())
        names << element->GetName();
    return names.join(u' ');
}

template <class Tool>
QString Sorted(const QString& items, const QStringList& arguments)
{
    const Owned<TOwnerEntity> entity = New<TOwnerEntity>();
    Fill(*entity, items);
    const Owned<Tool> tool = New<Tool>();
    for (int number = 0; number < arguments.size(); ++number)
        tool->SetPropertyNumber(number, arguments[number]);
    tool->SetInput(entity);
    tool->DoIt();
    return Names(*entity);
}

TEST(SortedEntity, OrdersByNameAndNumbersInTheOrderOfAdding)
{
    const Owned<TSortedEntity> entity = New<TSortedEntity>();
    Fill(*entity, "b A ch a h č");
    EXPECT_EQ(Names(*entity), "A a b č h ch");
    EXPECT_EQ(entity->FindElementName("CH")->GetID(), 2);
    EXPECT_FALSE(entity->FindElementName("c"));

    entity->FNoDuplicates = true;
    entity->AddElement(entity->Get(0));
    EXPECT_EQ(entity->Count(), 6);
}

TEST(SortedEntity, OrdersByAProperty)
{
    const Owned<TSortedByPropertyEntity> entity = New<TSortedByPropertyEntity>();
    entity->FPropertyName = "Value";
    Fill(*entity, "a=SM b=BK c=JD");
    EXPECT_EQ(Names(*entity), "b c a");
    EXPECT_EQ(entity->FindElementByProperty("jd")->GetName(), "c");
}

TEST(SortTools, CompareAsTheirClassSays)
{
    EXPECT_EQ(Sorted<TSortElementsByString>("a=9 b=10 c=X", {"Value"}), "b a c");
    EXPECT_EQ(Sorted<TSortElementsByInteger>("a=2147483647 b=-2147483648 c=9", {"Value", "TRUE"}), "a c b");
    EXPECT_EQ(Sorted<TSortElementsByFloat>("a=1,5 b=1.25 c=-3", {"Value"}), "c b a");
    EXPECT_EQ(Sorted<TSortElementsBy2Integers>("10=1 9=1 3=2", {"Value", "Name", "TRUE"}), "3 10 9");
    EXPECT_EQ(Sorted<TSortElementsEx>("c=9 a=10 b=9", {"\"Value : i\", Name"}), "b c a");
}

} // namespace
} // namespace kib
