/*
 * Checks how an element finds its code tables: row reaches the two holders added to its parent
 * unit, while Ciselnik gives the program-wide one. The kind of plan data decides which holder may
 * be asked for without a complaint to the user.
 */
#include "app/codelists/register.h"

#include "app/codelists/tables/code_tables.h"
#include "app/forest/base/forest_element.h"
#include "platform/core/scoped_value.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace kib {
namespace {

TEST(CodeTableHolders, AreFoundAboveAnElementOrProgramWide)
{
    const test::TestWorld world;
    RegisterCodeLists();
    const Owned<TObecnyLesniPrvek> unit = New<TObecnyLesniPrvek>();
    TObecnyLesniPrvek* row = unit->AddNamed<TObecnyLesniPrvek>("row");
    const tciselnik_TB* paradox = unit->Add<tciselnik_TB>();
    const tciselnikVCL* sqlite = unit->Add<tciselnikVCL>();

    const ScopedValue kind(AktualniTypDatLHP, TTypDatLHP::voq98);
    EXPECT_EQ(row->Ciselnik(), &DefaultCiselnik());
    EXPECT_EQ(row->Ciselnik_TB(), paradox);
    EXPECT_EQ(row->CiselnikVCL(), sqlite);
    // The Paradox holder is still in place, but under DBlite the call yields null and adds the
    // second message. The first message came from CiselnikVCL under voq98, which returned its
    // holder all the same.
    AktualniTypDatLHP = TTypDatLHP::DBlite;
    EXPECT_EQ(row->Ciselnik_TB(), nullptr);
    EXPECT_EQ(world.prompt.Texts(),
              (QStringList{"row Není-li dbLite nesmí se volat ObecnyLesniPrvek.cislenikVCL",
                           "\"row\" Je-li dbLite nesmí se volat ObecnyLesniPrvek.cislenik_TB"}));
}

} // namespace
} // namespace kib
