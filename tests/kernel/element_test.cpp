/*
 * Exercises the element kernel through its public calls: ownership and references, order in lists,
 * names and aliases, properties read and written by name, class records and path commands. The
 * small classes at the top are published like real ones, so lookup, copying and conversion can
 * reach them by name, and some record the calls they get. New hands an object to a scoped owner,
 * an entity's Add puts one in its list, and a Ref only watches, which lets a test see after a Free
 * whether the object is gone. Where messages to the user matter, a prompt or test world is set up
 * first and read afterwards.
 */
#include "kernel/class_records.h"
#include "kernel/class_registry.h"
#include "kernel/entity.h"
#include "kernel/reflection/properties.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/list_elements.h"
#include "platform/core/date_time.h"
#include "platform/core/scoped_value.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

namespace kib {
namespace {

enum class Shade { Light, Dark };
// The names follow the order of the enumerators, so ordinal 1 reads as Dark. A text or ordinal
// without an enumerator, such as "7", 2 or -1, is expected to end as Light, even when the property
// held Dark before.
KIB_ENUM(Shade, "Light", "Dark")

class TSample : public TOwnerEntity {
    KIB_CLASS(TSample, TOwnerEntity)

public:
    // The dates live in this class's own fields, which the base class cannot name. Properties such
    // as Life_Cycle_End_Month therefore reach them only through these overrides.
    bool Life_Cycle_Is_Implemented() const override { return true; }
    TDateTime GetLife_Cycle_Start() const override { return start; }
    TDateTime GetLife_Cycle_End() const override { return end; }
    void SetLife_Cycle_Start(TDateTime value) override { start = value; }
    void SetLife_Cycle_End(TDateTime value) override { end = value; }
    // With FRatio 2, a call by name with "1,5" and 4 gives 2 * 1.5 + 4 = 7. Swapped arguments
    // would give another number, so the result also proves their order.
    double Scaled(double factor, int offset) const { return FRatio * factor + offset; }

    int FNumber = 0;
    double FRatio = 0;
    bool FFlag = false;
    QChar FLetter;
    Shade FShade = Shade::Light;
    // Refers to an entity without owning it. Where the entity is also a child, the list holds it,
    // and ExchangeFieldElement is what keeps field and list in step; a plain assignment changes
    // the reference alone.
    Ref<TEntity> FOther;
    // Not zero, so that a copy which left this property out shows 7 while its source holds 1.
    int FHidden = 7;
    TDateTime start = 0;
    TDateTime end = 0;
};

KIB_PUBLISH(TSample, "Tests")
{
    p.Field("Number", &TSample::FNumber);
    p.Field("Ratio", &TSample::FRatio);
    p.Field("Flag", &TSample::FFlag);
    p.Field("Letter", &TSample::FLetter);
    p.Field("Shade", &TSample::FShade);
    p.Field("Other", &TSample::FOther);
    // A public property is found through FindPublicProperty only: read as text by name it gives an
    // empty string, and a copy does not take it.
    p.Field("Hidden", &TSample::FHidden).Public();
    // The getter fails each time. Reading the property as text must still return, with "Err Ord
    // Value" in place of the value and one line in the protocol.
    p.Computed("Broken", [](TSample&) -> int { throw Error("no"); });
    // Although it is named here after the fields of this class, ID is expected to keep index 0
    // among the properties.
    p.Redeclare("ID").Stored();
    p.Method("Scaled", &TSample::Scaled, {"Factor", "Offset"});
}

/// Named by the number it is made of; one made of a negative number fails in Create.
class TNumbered : public TOwnerElement {
    KIB_CLASS(TNumbered, TOwnerElement)

public:
    // Both constructors count and the destructor counts back, so the balance holds however an
    // instance was made.
    TNumbered() { ++alive; }
    explicit TNumbered(int number) : number_(number) { ++alive; }
    // The failure comes here and not in a constructor on purpose of the count: by now the object
    // is complete, so freeing it runs the destructor and alive goes down again. An exception in
    // the constructor would leave the count one too high.
    void Create() override
    {
        Inherited::Create();
        if (number_ < 0)
            throw Error("negative");
        SetName(QString::number(number_));
    }

    // One counter for the whole process. A test that expects an exact number relies on no other
    // test having left an instance alive.
    static inline int alive = 0;

protected:
    // Protected, so code outside the class cannot delete an instance or keep one as a local
    // variable; it goes through Free or its owner.
    ~TNumbered() override { --alive; }

private:
    int number_ = 0;
};

KIB_PUBLISH(TNumbered, "Tests") {}

/// Getters and setters that show whether a copy calls each setter, once.
class TCopied : public TOwnerElement {
    KIB_CLASS(TCopied, TOwnerElement)

public:
    const QString& GetLabel() const { return label; }
    // Marks the value on its way in: "kmen" arrives as "kmen!", whereas copying the field directly
    // would leave "kmen".
    void SetLabel(const QString& value) { label = value + "!"; }
    double GetScale() const { return scale; }
    // Doubles for the same reason: 1.25 passed through the setter becomes 2.5.
    void SetScale(double value) { scale = value * 2; }

    QString label;
    double scale = 0;
};

KIB_PUBLISH(TCopied, "Tests")
{
    p.Property("Label", &TCopied::GetLabel, &TCopied::SetLabel);
    p.Property("Scale", &TCopied::GetScale, &TCopied::SetScale);
    p.Property("Unstored", &TCopied::GetScale, &TCopied::SetScale).NotStored();
}

/// Notes each element that it is told of, as "index:name".
class TWatchedEntity : public TOwnerEntity {
    KIB_CLASS(TWatchedEntity, TOwnerEntity)

public:
    QStringList told;

protected:
    // The name is read during the call, so the note also shows that the element had its name by
    // then. A TNumbered gets its name in Create, and "1:1" can appear only if Create ran first.
    void ElementInserted(int index, TElement& element) override
    {
        told.append(QString("%1:%2").arg(index).arg(element.GetName()));
    }
};

KIB_PUBLISH(TWatchedEntity, "Tests") {}

/// Notes what it hears of the elements that others let go of, as "let go:element by entity" and "freed:element",
/// with whether it still listed the element then; frees itself when told so.
class TKeeper : public TOwnerEntity {
    KIB_CLASS(TKeeper, TOwnerEntity)

public:
    QStringList heard;
    bool freesItself = false;

protected:
    void ElementLetGo(TElement& element, TEntity& by) override
    {
        Hear("let go:" + element.GetName() + " by " + by.GetName(), element);
    }
    void ElementFreed(TElement& element) override { Hear("freed:" + element.GetName(), element); }

private:
    // The note must be complete before Free, and nothing may follow Free: the keeper may be
    // destroyed by it, and its members with it.
    void Hear(const QString& what, TElement& element)
    {
        heard << what + (Contains(&element) ? " listed" : " out");
        if (freesItself)
            Free();
    }
};

KIB_PUBLISH(TKeeper, "Tests") {}

// Gives the names in list order with a space between them. An element made with an empty name
// shows as "no name", so two words may stand for one element.
QString Names(const TEntity& entity)
{
    QStringList names;
    for (const TElement* element : entity.Elements())
        names.append(element->GetName());
    return names.join(' ');
}

// Makes one child for each part between single spaces. An empty string still has one part, so it
// would give one child with an empty name and not an empty entity. The caller gets the entity, and
// the entity holds the children.
Owned<TOwnerEntity> EntityOf(const QString& names)
{
    Owned<TOwnerEntity> entity = New<TOwnerEntity>();
    for (const QString& name : names.split(' '))
        entity->AddNamed<TOwnerElement>(name);
    return entity;
}

TEST(Ownership, SharedElementLivesUntilItsLastOwnerLetsGo)
{
    const auto first = EntityOf("a");
    const auto second = New<TOwnerEntity>();
    const Ref<TElement> shared = first->Get(0);
    second->AddElement(shared);
    // Two lists hold the element and one Ref watches it; the Ref does not count.
    EXPECT_EQ(shared->GetOwnersCount(), 2);

    // One owner remains after this, so the element merely leaves the first list. The second
    // FreeAll takes the last owner, and the element with it.
    first->FreeAll();
    ASSERT_TRUE(shared);
    second->FreeAll();
    EXPECT_TRUE(shared.Expired());
}

TEST(Ownership, FreedElementLeavesEveryListAndReference)
{
    const auto owner = New<TEntity>();
    const auto selection = New<TQuickEntity>();
    TElement* plain = owner->Add<TElement>();
    owner->AddElement(plain);
    selection->AddElement(plain);
    // Taken before Free, because plain dangles afterwards and the number is all that may still be
    // used.
    const int handle = plain->Handle();
    EXPECT_GE(handle, 1'500'000'000);
    EXPECT_EQ(ElementOfHandle(handle), plain);
    // Listed twice in owner and once in selection, and still without owners: being listed and
    // being owned are separate things, and Free has to clear the lists in either case.
    EXPECT_TRUE(plain->NoOwners());

    plain->Free();
    EXPECT_TRUE(owner->NoElements());
    EXPECT_TRUE(selection->NoElements());
    EXPECT_EQ(ElementOfHandle(handle), nullptr);
    // A new element must not get the old number, or a handle kept from before would find the wrong
    // element.
    EXPECT_NE(owner->Add<TElement>()->Handle(), handle);
}

/// Anchors are given back and taken again: a reference to a freed element must not wake up on the element
/// that takes its anchor, and references that come and go leave the elements their own.
TEST(Ownership, ReusedAnchorsKeepReferencesApart)
{
    const auto owner = New<TEntity>();
    TElement* first = owner->Add<TElement>();
    const Ref<TElement> toFirst = first;
    first->Free();
    EXPECT_TRUE(toFirst.Expired());

    // Each round makes an element, lets a passing reference to it come and go, and then keeps a
    // second one. If the passing reference took the element's anchor away with it, the kept ones
    // would no longer match the list below.
    std::vector<Ref<TElement>> later;
    for (int i = 0; i < 300; ++i) {
        TElement* element = owner->Add<TElement>();
        Ref<TElement> passing = element;
        passing = nullptr;
        later.emplace_back(element);
    }
    EXPECT_EQ(toFirst.Get(), nullptr);
    for (int i = 0; i < owner->Count(); ++i)
        EXPECT_EQ(later[i].Get(), owner->Get(i));
    // The list closes up after this, but the vector does not: later[8] now refers to the element
    // at index 7 and has to stay valid.
    owner->Get(7)->Free();
    EXPECT_TRUE(later[7].Expired());
    EXPECT_FALSE(later[8].Expired());
}

/// A damaged model file may list one child very often; it leaves all its places at once.
TEST(Ownership, AnElementListedManyTimesLeavesEveryPlace)
{
    const auto owner = New<TOwnerEntity>();
    const auto selection = New<TQuickEntity>();
    TElement* first = owner->AddNamed<TOwnerElement>("a");
    TElement* repeated = owner->AddNamed<TOwnerElement>("x");
    // With the listings before and after this loop, owner reads a, x six times, b, x. The
    // selection gets x and a in turn, five times each.
    for (int i = 0; i < 5; ++i) {
        owner->AddElement(repeated);
        selection->AddElement(repeated);
        selection->AddElement(first);
    }
    owner->AddNamed<TOwnerElement>("b");
    owner->AddElement(repeated);
    repeated->Free();
    QStringList names;
    for (const TElement* element : owner->Elements())
        names << element->GetName();
    EXPECT_EQ(names, QStringList({"a", "b"}));
    // The five places of "a" remain, since only "x" was freed.
    EXPECT_EQ(selection->Count(), 5);

    // And so does each of them when their owner is freed.
    TElement* again = owner->AddNamed<TOwnerElement>("y");
    for (int i = 0; i < 100; ++i)
        owner->AddElement(again);
    selection->AddElement(again);
    // Frees "a", "b" and "y". The selection loses its five places of "a" and the one of "y", which
    // leaves none.
    owner->Free();
    EXPECT_EQ(selection->Count(), 0);
}

TEST(Ownership, DyingSelectionFreesWhatHasOneOwnerUnlessCleared)
{
    const auto owner = EntityOf("a b");
    {
        // The inner block matters: the test is about what the selection's destruction does while
        // owner is still alive.
        const auto selection = New<TQuickEntity>();
        selection->AddAllFrom(owner);
        // Drops the two listings without freeing anything. Without this call "b" would still be
        // listed when the selection dies, and would go as "a" does.
        selection->Clear();
        selection->AddElement(owner->Get(0));
    }
    EXPECT_EQ(Names(*owner), "b");
}

/// A ring of owners could never be freed: every way of adding refuses one and leaves the lists as they were.
TEST(Ownership, NoEntityHoldsItselfOrOneThatHoldsIt)
{
    const auto a = New<TOwnerEntity>();
    TOwnerEntity* b = a->Add<TOwnerEntity>();
    auto* c = b->Add<TSample>();
    TElement* leaf = c->Add<TOwnerElement>();
    // The line of owners is now a, b, c, with leaf and the field's entity as children of c.
    c->FOther = c->Add<TOwnerEntity>();

    EXPECT_THROW(a->AddElement(a), Error);
    // Empty, it is still its own owner.
    const auto empty = New<TOwnerEntity>();
    EXPECT_THROW(empty->AddElement(empty), Error);
    // The owner is not a direct one here: a holds c through b, so the check has to climb more than
    // one step.
    EXPECT_THROW(c->AddElement(a), Error);
    EXPECT_THROW(c->InsertElement(0, b), Error);
    // Put would replace leaf, so the refusal has to come before the old element is let go; place 0
    // is checked below.
    EXPECT_THROW(c->Put(0, b), Error);
    EXPECT_THROW(c->SetElement("x", a), Error);
    EXPECT_THROW(c->ExchangeFieldElement(c->FOther, b), Error);
    EXPECT_EQ(c->Get(0), leaf);
    ASSERT_TRUE(c->FOther);
    EXPECT_TRUE(c->Contains(c->FOther));
    // b, c, leaf and the field's entity make 4; a itself is not counted.
    EXPECT_EQ(a->GetWholeCount(), 4);
    // A refused addition must not leave a trace on the element either, such as c noted as a holder
    // of a.
    EXPECT_EQ(a->Holders().size(), 0u);

    // Sharing that closes no ring stays allowed, and so does a list that only borrows its owner.
    c->AddElement(c->FOther);
    // Already below a through b, c gets a second way down from it, but none leads back up.
    a->AddElement(c);
    const auto selection = c->Add<TQuickEntity>();
    selection->AddElement(a);
    // Emptied before the owners go, because a selection that dies with elements in it may free
    // them.
    selection->Clear();

    const auto entity = EntityOf("a b c");
    // The list that says what to free is also the one being emptied, so it shrinks while it is in
    // use.
    entity->FreeAllFrom(entity);
    EXPECT_TRUE(entity->NoElements());
}

/// Past a long line of owners, and past an entity that two of them hold.
TEST(Ownership, RingsAreFoundAboveLongAndBranchingLinesOfOwners)
{
    const auto top = New<TOwnerEntity>();
    std::vector<TOwnerEntity*> line{top.Get()};
    for (int i = 1; i < 20; ++i)
        line.push_back(line.back()->Add<TOwnerEntity>());
    TOwnerEntity* bottom = line.back();
    EXPECT_THROW(bottom->AddElement(top), Error);
    EXPECT_THROW(bottom->AddElement(line[3]), Error);

    const auto other = New<TOwnerEntity>();
    // Gives line[10] a second owner beside line[9]. A search that climbs through just one owner of
    // each entity could miss that other is above bottom.
    other->AddElement(line[10]);
    EXPECT_THROW(bottom->AddElement(other), Error);
    EXPECT_THROW(line[12]->AddElement(line[11]), Error);
    // The new entity is a sibling of bottom and not above it, so it may be added. It is the only
    // child afterwards, which shows that the refused ones left nothing behind.
    bottom->AddElement(line[18]->Add<TOwnerEntity>());
    EXPECT_EQ(bottom->Count(), 1);
    // The 19 entities below top and the new one make 20; the new one is listed twice, under
    // line[18] and under bottom, and each listing counts, hence 21.
    EXPECT_EQ(top->GetWholeCount(), 21);
}

TEST(Ownership, LettingGoKeepsTheOtherOwnersInOrder)
{
    const auto owners = New<TOwnerEntity>();
    const auto shared = New<TOwnerElement>();
    for (const char* name : {"a", "b", "c", "d"})
        owners->AddNamed<TOwnerEntity>(name)->AddElement(shared);
    // The first entity, "a", now lists the element twice. Removing it there once, below, still
    // leaves "a" an owner.
    owners->FindElementClass<TOwnerEntity>()->AddElement(shared);
    As<TEntity>(owners->Get(1))->RemoveElement(shared);
    As<TEntity>(owners->Get(3))->RemoveElement(shared);
    As<TEntity>(owners->Get(0))->RemoveElement(shared);
    QStringList names;
    for (const TEntity* owner : shared->Owners())
        names << owner->GetName();
    EXPECT_EQ(names, QStringList({"a", "c"}));

    // The higher index goes first. After freeing index 0 only indexes 0 to 2 would be left, and 3
    // would be out of range.
    owners->FreeElementIndex(3);
    owners->FreeElementIndex(0);
    EXPECT_EQ(Names(*owners), "b c");
}

/// The holders that keep an element which another lets go of to free it hear of it, and so do those of one that is
/// freed, once it is out of their lists; each may free itself there.
TEST(Ownership, KeepersHearOfWhatOthersLetGo)
{
    for (const bool freesItself : {false, true}) {
        SCOPED_TRACE(freesItself ? "keepers that free themselves" : "keepers that stay");
        const auto first = EntityOf("a");
        first->SetName("first");
        const Ref<TElement> shared = first->Get(0);
        std::vector<Ref<TKeeper>> keepers;
        QList<QStringList> heard;
        for (int n = 0; n < 2; ++n) {
            // Released from its scoped owner, the keeper lives until something frees it, which may
            // be the keeper itself. The Ref then shows it as "gone".
            keepers.emplace_back(New<TKeeper>().Release());
            keepers.back()->freesItself = freesItself;
            keepers.back()->AddElement(shared);
        }
        const auto heardSoFar = [&] {
            QStringList all;
            for (const Ref<TKeeper>& keeper : keepers)
                all << (keeper ? keeper->heard.join(", ") : QString("gone"));
            return all.join(" | ");
        };
        // Taken out without freeing, it is nobody's news.
        keepers[0]->RemoveElement(shared);
        keepers[0]->AddElement(shared);
        // Two empty records joined by the separator: nobody was told anything.
        EXPECT_EQ(heardSoFar(), " | ");

        // Lets go of the element in order to free it, but the keepers still hold it. They hear of
        // it with the element still in their lists.
        first->FreeAll();
        if (!freesItself) {
            ASSERT_TRUE(shared);
            EXPECT_EQ(heardSoFar(), "let go:a by first listed | let go:a by first listed");
            // Freed outright this time, so the element is out of both lists before the keepers are
            // told.
            shared->Free();
            EXPECT_EQ(heardSoFar(), "let go:a by first listed, freed:a out | let go:a by first listed, freed:a out");
            for (const Ref<TKeeper>& keeper : keepers)
                keeper->Free();
        } else {
            // The first keeper went, and with it its hold: the second was told by it too, and went.
            EXPECT_EQ(heardSoFar(), "gone | gone");
            EXPECT_TRUE(shared.Expired());
        }
    }
}

/// A field holds one child: an empty field takes an element once, a full one frees what it held and adds the new
/// element again even where it is listed already, and a ring leaves the field as it was.
TEST(Ownership, FieldExchangeHoldsTheNewElementAsAChild)
{
    const auto holder = New<TSample>();
    auto* listed = holder->AddNamed<TOwnerEntity>("listed");
    // The field is empty and the element is a child already, so the field takes it and the list
    // does not grow.
    holder->ExchangeFieldElement(holder->FOther, listed);
    EXPECT_EQ(Names(*holder), "listed");

    // Clears the reference alone; the element stays a child.
    holder->FOther = nullptr;
    holder->ExchangeFieldElement(holder->FOther, nullptr);
    EXPECT_FALSE(holder->FOther);
    EXPECT_EQ(Names(*holder), "listed");

    // The holder would own itself. The exception must come before the field is written.
    EXPECT_THROW(holder->ExchangeFieldElement(holder->FOther, holder.Get()), Error);
    EXPECT_FALSE(holder->FOther);

    const Ref<TEntity> first = New<TOwnerEntity>().Release();
    first->SetName("first");
    holder->ExchangeFieldElement(holder->FOther, first);
    EXPECT_EQ(Names(*holder), "listed first");
    // The list was the only owner of "first", so replacing it frees it. The new element is listed
    // a second time, since the full field gave up a place of its own.
    holder->ExchangeFieldElement(holder->FOther, listed);
    EXPECT_TRUE(first.Expired());
    EXPECT_EQ(holder->FOther.Get(), listed);
    EXPECT_EQ(Names(*holder), "listed listed");
}

/// As a script's function that replaces the list of functions that holds it: the function only refers to
/// the list, which it shares with the interpreter that made it.
TEST(Ownership, ReplacingAFieldsElementThatOwnsTheHolderEndsThere)
{
    const Ref<TOwnerEntity> list = New<TOwnerEntity>().Release();
    const Ref<TSample> holder = list->Add<TSample>();
    holder->Add<TOwnerElement>();
    // Assigned directly, because ExchangeFieldElement would refuse an entity that holds the
    // holder.
    holder->FOther = list.Get();
    const auto replacement = New<TOwnerEntity>();
    // Letting go of the old element frees list, and list frees holder while holder's own method is
    // running. The method must stop there: touching the field or adding the replacement would use
    // a destroyed object. The replacement therefore stays without owners.
    holder->ExchangeFieldElement(holder->FOther, replacement);
    EXPECT_TRUE(list.Expired() && holder.Expired());
    ASSERT_TRUE(replacement);
    EXPECT_TRUE(replacement->NoOwners());
}

TEST(Entity, RearrangingKeepsOwnersRight)
{
    const auto entity = EntityOf("d a c b");
    entity->SortElements([](TElement* x, TElement* y) { return x->GetName() < y->GetName(); });
    // Sorted, the list is "a b c d". The element put at place 0 is already listed at place 3, so
    // the two change places, giving "d b c a", and "d" is not owned twice.
    entity->Put(0, entity->Get(3));
    EXPECT_EQ(Names(*entity), "d b c a");
    EXPECT_EQ(entity->Get(0)->GetOwnersCount(), 1);

    entity->FreeElementsIf([](TElement* element) { return element->GetName() > "b"; });
    EXPECT_EQ(Names(*entity), "b a");
    EXPECT_THROW(entity->Get(2), Error);
}

TEST(Entity, InsertionAtAnyPlaceTellsThePlace)
{
    const Owned<TWatchedEntity> entity = New<TWatchedEntity>();
    // The scoped owner ends with the call. An inserted element lives on in the entity, while one
    // refused for its place has no other owner.
    const auto add = [&](int index, const QString& name) {
        const auto element = New<TOwnerElement>();
        element->SetName(name);
        entity->InsertElement(index, element.Get());
    };
    // The list grows as b, b d, a b d, a b c d, a b c d e. The last index equals the count, which
    // means adding at the end; 6 with five elements is past it and throws.
    add(0, "b");
    add(1, "d");
    add(0, "a");
    add(2, "c");
    add(4, "e");
    EXPECT_EQ(Names(*entity), "a b c d e");
    EXPECT_EQ(entity->told, QStringList({"0:b", "1:d", "0:a", "2:c", "4:e"}));
    EXPECT_THROW(add(6, "f"), Error);
    for (const TElement* element : entity->ElementsView())
        EXPECT_EQ(element->GetOwnerEntity(0), entity.Get());
}

TEST(Entity, NewElementsAddedInOneStepAreAddedAsOneByOne)
{
    const Owned<TWatchedEntity> entity = New<TWatchedEntity>();
    entity->AddNamed<TOwnerElement>("0");
    // Each number goes to the constructor, and Create turns it into the name.
    entity->AddNew<TNumbered>(std::vector{1, 2});
    EXPECT_EQ(Names(*entity), "0 1 2");
    EXPECT_EQ(entity->told, QStringList({"0:0", "1:1", "2:2"}));
    EXPECT_EQ(entity->Get(2)->GetOwnerEntity(0), entity.Get());
    EXPECT_EQ(TNumbered::alive, 2);

    // One that cannot be made is freed; those made before it stay, and the entity is told of them.
    EXPECT_THROW(entity->AddNew<TNumbered>(std::vector{3, -1, 4}), Error);
    // 3 was added before -1 failed, and 4 was never reached. With 1 and 2 from before, three
    // instances are alive; the first child, "0", is of another class and is not counted.
    EXPECT_EQ(Names(*entity), "0 1 2 3");
    EXPECT_EQ(entity->told.back(), "3:3");
    EXPECT_EQ(TNumbered::alive, 3);
    entity->FreeAll();
    EXPECT_EQ(TNumbered::alive, 0);
}

TEST(Entity, FindsByNameAliasAndThroughEnvelopes)
{
    const auto root = New<TOwnerEntity>();
    root->SetName("Kořen");
    // The last name matches "b" in another case, so the entity that exists is used and three
    // children result, not four.
    for (const char* name : {"b", "", "Č", "B"})
        root->CreateSubEntity(TOwnerEntity::StaticClass(), name);
    EXPECT_EQ(Names(*root), "b no name Č");
    EXPECT_EQ(root->FindElementName("č"), root->Get(2));

    auto* leaf = root->Add<TEnvelopeEntity>()->Add<TSample>();
    EXPECT_EQ(leaf->FindOwnerName("Kořen"), root.Get());
    // Searching the owners by name minds the case, unlike the search among children above, where
    // "č" finds "Č".
    EXPECT_EQ(leaf->FindOwnerName("kořen"), nullptr);
    EXPECT_EQ(leaf->Add<TOwnerElement>()->FindClassInOwners<TEnvelopeEntity>(), root->Get(3));

    const auto first = New<TOwnerElement>();
    const auto second = New<TOwnerElement>();
    root->SetElement("alias", first);
    // The alias is the same in any case, so the second element takes the place of the first. The
    // first is freed, and its scoped owner turns empty.
    root->SetElement("ALIAS", second);
    EXPECT_FALSE(first);
    EXPECT_EQ(root->GetElement("Alias"), second.Get());
}

TEST(Entity, MarksNeverCollideSoWalksMissNothing)
{
    const auto root = New<TOwnerEntity>();
    const auto shared = EntityOf("a b");
    root->AddElement(shared);
    root->AddElement(shared);
    // The shared entity counts for each of its two places, but its children are walked once: 2 + 2
    // = 4. A mark left from an earlier walk that matched the new one would make the walk skip the
    // children, and the count would drop.
    for (int walk = 0; walk < 40'000; ++walk)
        ASSERT_EQ(root->GetWholeCount(), 4);
    EXPECT_LT(BaseID(), -2);
}

TEST(LifeCycle, WatchHidesWhatIsOutsideItsDates)
{
    const auto sample = New<TSample>();
    sample->SetPropertyLongIntByName("Life_Cycle_Start_Year", 2020);
    sample->SetPropertyLongIntByName("Life_Cycle_End_Year", 2024);
    // With the year 2024 this makes the end fall in February. The cases expect the whole last day
    // to count, 29 February up to the fraction 0.9 (21:36), and 1 March to be outside.
    sample->SetPropertyLongIntByName("Life_Cycle_End_Month", 2);
    // The switch is global, so it is set for this scope only and goes back to its old value for
    // the tests that follow.
    const ScopedValue watch(Life_Cycle_Watch, true);
    for (const auto& [time, alive] : {std::pair{EncodeDate(2019, 12, 31), false},
                                      {EncodeDate(2020, 1, 1), true},
                                      {EncodeDate(2024, 2, 29) + 0.9, true},
                                      {EncodeDate(2024, 3, 1), false}}) {
        const ScopedValue at(Life_Cycle_WatchTime, time);
        EXPECT_EQ(sample->Life_Cycle_Is_Alive(), alive) << time;
    }
}

TEST(Properties, TextIsConvertedByKind)
{
    // Each row holds the property, the text written and the text read back. The rows share one
    // sample, so they depend on order: Number holds 31 from "$1F" (16 + 15) when "3,5" arrives,
    // and reading 0 shows that unfit text resets the value instead of leaving it. Unknown names
    // and Count, which cannot be written, are passed over without an exception.
    const std::array<const char*, 3> cases[] = {
        {"number", " -12", "-12"},        {"Number", "$1F", "31"}, {"Number", "3,5", "0"},
        {"Ratio", "3.5", "3,5"},          {"Ratio", "", "0"},      {"Flag", "TRUE", "True"},
        {"Flag", "0", "False"},           {"Letter", "žába", "ž"}, {"Shade", "dark", "Dark"},
        {"Shade", "7", "Light"},          {"Other", "12", "0"},    {"Count", "5", "0"},
        {"NextElement", "0", ""},         {"Hidden", "1", ""},     {"Nothing", "1", ""},
        {"Broken", "1", "Err Ord Value"},
    };
    const ScriptedPrompt prompt;
    const auto sample = New<TSample>();
    for (const auto& [name, written, read] : cases) {
        sample->SetPropertyStringByName(name, written);
        EXPECT_EQ(sample->GetPropertyStringByName(name), read) << name << " := " << written;
    }
    EXPECT_EQ(prompt.ProtocolLines(),
              QStringList("Vlastnost Broken třídy TSample nelze přečíst, místo hodnoty je \"Err Ord Value\": no"));
    // Read as a number, the name gives 12: neither the minus nor the word counts. Written to
    // Number, " -12" keeps its sign.
    sample->SetName("-12 let");
    EXPECT_EQ(sample->GetPropertyLongIntByName("Name"), 12);
}

TEST(Properties, TypedValuesAreTakenAsTheirKindTakesThem)
{
    struct Case {
        const char* name;
        Value written;
        const char* read;
    };
    // 4294967295 fits in 32 bits without a sign and comes out as -1, which has the same bits,
    // while 1 << 40 does not fit and gives 0. A number written to Letter goes through its text, so
    // 42 gives "4" and not the character with code 42.
    const Case cases[] = {
        {"Number", qint64(-12), "-12"},
        {"Number", qint64(1) << 40, "0"},
        {"Number", qint64(4294967295), "-1"},
        {"Number", 2.9, "0"},
        {"Ratio", 2.5, "2,5"},
        {"Ratio", qint64(3), "3"},
        {"Flag", qint64(1), "True"},
        {"Flag", true, "True"},
        {"Shade", qint64(1), "Dark"},
        {"Shade", qint64(2), "Light"},
        {"Shade", qint64(-1), "Light"},
        {"Shade", Value::Enumerator{1, "Dark"}, "Dark"},
        {"Letter", "xy", "x"},
        {"Letter", qint64(42), "4"},
        {"Name", "a b", "a b"},
        {"Name", qint64(7), "7"},
    };
    const auto sample = New<TSample>();
    for (const auto& [name, written, read] : cases) {
        // Starts each row from 99, so that a value turned into 0 can be told from one that was
        // ignored.
        sample->SetPropertyByName("Number", qint64(99));
        sample->SetPropertyByName(name, written);
        EXPECT_EQ(sample->GetPropertyStringByName(name), read)
            << name << " := " << written.ToText().toStdString();
    }
}

TEST(Properties, ReferenceTravelsAsHandleAndRefusesAnotherClass)
{
    test::TestWorld world;
    const auto sample = New<TSample>();
    const auto entity = New<TEntity>();
    const auto plain = New<TElement>();
    // The handle finds an object of a fitting class and is taken silently. The next one finds a
    // plain element, which is no TEntity: the field keeps the first object and one message
    // appears.
    sample->SetPropertyIntByName("Other", entity->Handle());
    sample->SetPropertyIntByName("Other", plain->Handle());
    EXPECT_EQ(sample->FOther, entity.Get());
    ASSERT_EQ(world.prompt.Texts().size(), 1);
    EXPECT_TRUE(world.prompt.Texts()[0].startsWith("Error filling property Other by string 15"));
}

TEST(Properties, MethodsAndPublicPropertiesAreFoundButNotListed)
{
    // Added to an ancestor after its descendants exist, past a class between that has none of its own.
    Publisher<TEntity>::Extend([](Publisher<TEntity>& p) {
        p.Method("TestFirst", [](TEntity& entity) { return entity.Get(0); });
        p.Computed("TestCount", &TEntity::Count).Public();
    });
    const auto sample = New<TSample>();
    sample->FRatio = 2;
    sample->FHidden = 1;
    sample->FOther = sample->Add<TEntity>();
    EXPECT_EQ(sample->CallMethodByName("scaled", {"1,5", 4}).ToFloat(), 7);
    EXPECT_EQ(sample->CallMethodByName("TestFirst").ToObject(), sample->FOther.Get());
    EXPECT_THROW(sample->CallMethodByName("Scaled", {1, 2, 3}), Error);
    EXPECT_EQ(sample->Class().FindPublicProperty(u"hidden")->Get(*sample).ToInteger(), 1);
    ASSERT_NE(sample->Class().FindPublicProperty(u"testcount"), nullptr);
    EXPECT_EQ(sample->Class().FindPublicProperty(u"testcount")->Get(*sample).ToInteger(), 1);
    EXPECT_EQ(sample->Class().FindPublicProperty(u"TestFirst"), nullptr);
    // Extending an ancestor must not shift the indexes that the descendants already use.
    EXPECT_EQ(GetPropIndex(sample, u"ID"), 0);

    // The copy takes the stored properties: the ratio and the same reference, not a copy of the
    // entity referred to. Children are not copied, and the public property keeps its default.
    const auto copy = OwnedAs<TSample>(CreateElementCopy(sample));
    EXPECT_EQ(copy->FRatio, 2);
    EXPECT_EQ(copy->FOther, sample->FOther);
    EXPECT_EQ(copy->FHidden, 7);
    EXPECT_TRUE(copy->NoElements());
}

/// Names compare and hash alike in any case, letter by letter, whatever their length.
TEST(Properties, NamesMatchInAnyCase)
{
    struct Case {
        QString a;
        QString b;
        bool equal;
    };
    // "@" and "`" differ in the same single bit as "A" and "a", and so do "[" and "{". A
    // comparison that simply ignored that bit would call them equal.
    const Case cases[] = {
        {"", "", true},
        {"A", "a", true},
        {"Skupina", "SKUPINA", true},
        {"VLASTNIK", "vlastnik", true},
        {"Vlastnik_2", "vLASTNIK_2", true},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", true},
        // The neighbours of the letters are no letters.
        {"@[`{", "@[`{", true},
        {"@", "`", false},
        {"[Z", "{z", false},
        {"Plocha", "Plochy", false},
        {"Plocha", "Ploch", false},
        {"Číslo porostu", "čÍSLO POROSTU", true},
        {"Číslo", "Cislo", false},
        // The Kelvin sign and the long s fold to plain letters.
        {"\u212A", "k", true},
        {"Ab\u017Fcdef", "aBSCDEF", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.a + " / " + c.b).toStdString());
        EXPECT_EQ(NameEqual()(c.a, c.b), c.equal);
        EXPECT_EQ(NameEqual()(c.b, c.a), c.equal);
        // Only equal names must hash alike; different ones may share a hash, so nothing is
        // expected of them.
        if (c.equal) {
            EXPECT_EQ(NameHash()(c.a), NameHash()(c.b));
        }
    }
    const auto sample = New<TSample>();
    sample->FNumber = 4;
    EXPECT_EQ(sample->GetPropertyLongIntByName("nUMBER"), 4);
    EXPECT_EQ(sample->Class().FindProperty(u"number"), sample->Class().FindProperty(u"NUMBER"));
    EXPECT_EQ(sample->Class().FindProperty(u"Numbers"), nullptr);
}

TEST(Properties, ACopyTakesEveryStoredPropertyThroughItsSetter)
{
    const auto entity = New<TEntity>();
    const auto sample = New<TSample>();
    sample->FNumber = -12;
    // The sum is not exactly 0.3 in binary. A copy that went through rounded text would come out
    // as 0.3 and fail the exact comparison below.
    sample->FRatio = 0.1 + 0.2;
    sample->FFlag = true;
    sample->FShade = Shade::Dark;
    sample->FLetter = QChar(0x159);
    sample->FOther = entity.Get();
    const auto copy = OwnedAs<TSample>(CreateElementCopy(sample));
    EXPECT_EQ(copy->FNumber, -12);
    EXPECT_EQ(copy->FRatio, 0.1 + 0.2);
    EXPECT_TRUE(copy->FFlag);
    EXPECT_EQ(copy->FShade, Shade::Dark);
    EXPECT_EQ(copy->FLetter, QChar(0x159));
    EXPECT_EQ(copy->FOther, entity.Get());

    // The setters run, once each: the unstored property is not copied.
    const auto source = New<TCopied>();
    source->label = "kmen";
    source->scale = 1.25;
    const auto twin = OwnedAs<TCopied>(CreateElementCopy(source));
    EXPECT_EQ(twin->label, "kmen!");
    EXPECT_EQ(twin->scale, 2.5);
}

/// A class is its own descendant and no sibling's; an object answers as its class does.
TEST(Registry, ClassTestsFollowTheLineOfDescent)
{
    const auto sample = New<TSample>();
    const auto quick = New<TQuickEntity>();
    const auto numbered = New<TNumbered>(1);
    struct Case {
        const Object* object;
        const ClassInfo& asked;
        bool inherits;
    };
    const Case cases[] = {
        {sample.Get(), TSample::StaticClass(), true},
        {sample.Get(), TOwnerEntity::StaticClass(), true},
        {sample.Get(), TEntity::StaticClass(), true},
        {sample.Get(), TElement::StaticClass(), true},
        {sample.Get(), Object::StaticClass(), true},
        {sample.Get(), TQuickEntity::StaticClass(), false},
        {sample.Get(), TOwnerElement::StaticClass(), false},
        {quick.Get(), TSample::StaticClass(), false},
        {quick.Get(), TEntity::StaticClass(), true},
        {numbered.Get(), TNumbered::StaticClass(), true},
        {numbered.Get(), TOwnerElement::StaticClass(), true},
        {numbered.Get(), TEntity::StaticClass(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.object->Class().Name() + " " + c.asked.Name()).toStdString());
        // Asks through the object and then through its class, which have to agree.
        EXPECT_EQ(c.object->InheritsFrom(c.asked), c.inherits);
        EXPECT_EQ(c.object->Class().InheritsFrom(c.asked), c.inherits);
    }
    EXPECT_TRUE(Is<TOwnerEntity>(sample.Get()));
    EXPECT_FALSE(Is<TSample>(quick.Get()));
    // A null pointer is of no class, so the test answers false instead of following it.
    EXPECT_FALSE(Is<TElement>(static_cast<const Object*>(nullptr)));
    EXPECT_EQ(TSample::StaticClass().Parent(), &TOwnerEntity::StaticClass());
    EXPECT_EQ(Object::StaticClass().Parent(), nullptr);
}

TEST(Registry, CreatesByNameAndListsClassesInOrder)
{
    test::TestWorld world;
    // Found without the leading T and in lower case. The temporary owner lives to the end of the
    // statement, long enough for the test of its class.
    EXPECT_TRUE(Is<TOwnerEntity>(CreateElementByName("ownerentity").Get()));
    EXPECT_EQ(CreateElementByName("Nic").Get(), nullptr);
    EXPECT_EQ(world.prompt.Texts(), QStringList{"Neregistrovaný element: TNic"});
    // Here an unknown name throws, while creating by name returns null and writes a message.
    EXPECT_THROW(FindZarnoClass("Entity"), ClassNotFoundError);

    TZarnoClass* record = ZarnoClasses().GetZarnoClassByName("ttool");
    EXPECT_EQ(record->GetPropertyStringByName("AncestorClassName"), "TOwnerEntity");
    // The record has one child for each property of its class, and the list of records has one
    // record for each registered class.
    EXPECT_EQ(record->Count(), record->PropCount());
    EXPECT_EQ(ZarnoClasses().Count(), std::ssize(RegisteredClasses()));
}

TEST(ValueElements, ConvertOnlyWhatFits)
{
    // The elements below are made by class name, so their classes have to be registered first.
    RegisterKernel();
    // Each row names the class, the property written, its text, the property read and the text
    // expected. 300 is beyond a byte and gives 0, while "255,9" loses its fraction and fits. The
    // comma at the end of "a, b," opens a third, empty name, hence the count of 3.
    const std::array<const char*, 5> cases[] = {
        {"TByteElement", "AsString", "300", "Value", "0"},
        {"TByteElement", "AsFloat", "255,9", "Value", "255"},
        {"TBooleanElement", "AsString", "yes", "Text", "false"},
        {"TStringElement", "Value", "ano", "AsBoolean", "True"},
        {"TStringElement", "Value", "0,0", "AsBoolean", "False"},
        {"TStringElement", "NameIsValue", "abc=", "Value", "abc"},
        {"TFloatElement", "AsString", "-1.5", "Text", "-1.50000000000000E+0000"},
        {"TFloatElement", "Value", "1e12", "AsInteger", "0"},
        {"TDateTimeElement", "AsString", "2024-03-05T07:04:09Z", "Text", "5.3.2024 7:04:09"},
        {"TTypeTestElement", "Typs", "_Float", "Typi", "3"},
        {"TStringListElement", "NamesString", "a, b,", "Count", "3"},
        {"TStringListElement", "NameIsValueString", "a=1,b=2", "B", "2"},
        {"TStringListElement", "Věk", "80", "NameIsValueString", "Věk=80"},
    };
    for (const auto& [className, written, text, read, expected] : cases) {
        const Owned<TElement> element = CreateElementByName(className);
        element->SetPropertyStringByName(written, text);
        EXPECT_EQ(element->GetPropertyStringByName(read), expected) << className << '.' << written;
    }

    const auto list = New<TIntegerListElement>();
    // Set before the values are given. The "x" is no number and is dropped, the second 5 is
    // dropped as well, and the rest come out in order.
    list->FSorted = true;
    list->SetValuesString("5, 3, x, 5, 4");
    EXPECT_EQ(list->ExecuteCommandLineToList("ELEMENT.Value").join(' '), "3 4 5");
}

TEST(PathCommands, FollowStepsAndSayWhereTheyFail)
{
    RegisterKernel();
    const auto root = New<TSample>();
    root->FOther = root->AddNamed<TOwnerEntity>("list");
    root->FOther->Add<TIntegerElement>("n", 5);
    EXPECT_EQ(root->ExecuteCommandLine(" Other . FindElementByName( N ).Value"), "5");
    EXPECT_EQ(root->ExecuteCommandLineToElement("FindElementByClass(TOwnerEntity)"), root->FOther);

    // Positions count from 1. "FindElementByName(x" has 19 characters, so the missing bracket is
    // expected at 20. In the fourth path, F is character 28: the step before it led to the integer
    // element, which is no entity and cannot be searched.
    const std::pair<const char*, const char*> failures[] = {
        {"FindElementByName(x).Name", "Chyba ... nenalezl jsem objekt x"},
        {"FindElementByName(x", "Chyba syntaxe. .. na pozici 20 očekávám \")\""},
        {"FindElementByName(x)", "Chyba syntaxe. .. na pozici 20 očekávám \".\""},
        {"Other.FindElementByName(n).F(x).Name", "Objekt na pozici 28 není Entita ... nelze prohledávat"},
        {"ELEMENT.Name.", "Chybné zakončení příkazu: ."},
    };
    // The message has to match in full, so a change of wording or of a position fails here.
    for (const auto& [path, text] : failures)
        EXPECT_THAT([&] { root->ExecuteCommandLineToList(path); }, testing::ThrowsMessage<Error>(text));
}

} // namespace
} // namespace kib
