/*
 * Compares the registered classes with a list of class names kept in a data file. The helper
 * splits the list into names that must be creatable and names marked with "!", and the test looks
 * each one up after registration. A class that becomes registered while still marked fails too, so
 * list and registration have to change together.
 */
#include "app/program/register.h"
#include "kernel/class_registry.h"
#include "tests/support/test_support.h"

namespace kib::test {
namespace {

/// The names of the list, and apart from them those that are marked as not made here.
std::pair<QStringList, QStringList> ProgramClasses()
{
    QStringList made, notMade;
    for (const QString& line : QString::fromUtf8(ReadBytes(SourcePath("tests/app/main/data/program-classes.txt")))
                                   .split(u'\n')) {
        // Text after "#" is dropped, so a line that is blank or only a comment gives an empty name
        // and joins neither list.
        const QString name = line.section(u'#', 0, 0).trimmed();
        if (name.startsWith(u'!'))
            notMade << name.mid(1);
        else if (!name.isEmpty())
            made << name;
    }
    return {made, notMade};
}

TEST(ProgramClasses, EveryClassOfTheProgramIsRegisteredAndCreatedByName)
{
    RegisterProgramClasses();
    const auto [made, notMade] = ProgramClasses();
    // An empty list would otherwise pass, as the loops would check nothing.
    ASSERT_GT(made.size(), 600);
    QStringList missing, failed;
    for (const QString& name : made) {
        if (!GetZarnoClass(name))
            missing << name;
        else if (const Owned<TElement> element = CreateElementByName(name); !element)
            failed << name;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " not registered: " << missing.join(' ').toStdString();
    EXPECT_TRUE(failed.isEmpty()) << failed.size() << " not created: " << failed.join(' ').toStdString();
    for (const QString& name : notMade)
        EXPECT_EQ(GetZarnoClass(name), nullptr) << name.toStdString() << " is made now: take off its mark";
}

} // namespace
} // namespace kib::test
