#include "platform/core/library_locale.h"
#include "tests/support/czech_locale.h"

#include <gmock/gmock.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include <langinfo.h>

namespace kib {
namespace {

/// The locale of the whole C library as the environment names it, set for the test's time as Qt's application
/// object sets it at a program's start.
class EnvironmentLocale {
public:
    explicit EnvironmentLocale(const char* name) : before_(std::setlocale(LC_ALL, nullptr))
    {
        set_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~EnvironmentLocale() { std::setlocale(LC_ALL, before_.c_str()); }
    EnvironmentLocale(const EnvironmentLocale&) = delete;
    EnvironmentLocale& operator=(const EnvironmentLocale&) = delete;

    bool Set() const { return set_; }

private:
    std::string before_;
    bool set_ = false;
};

std::string Category(int category)
{
    return std::setlocale(category, nullptr);
}

/// How many characters the C library finds in the UTF-8 text, or -1 where it takes it for invalid.
long CharactersOf(const char* text)
{
    return long(std::mbstowcs(nullptr, text, 0));
}

TEST(LibraryLocale, MachineWithoutACharacterSetGetsUtf8AndDecimalPoints)
{
    for (const char* environment : {"C", "POSIX"}) {
        const EnvironmentLocale machine(environment);
        ASSERT_TRUE(machine.Set()) << environment;
        ASSERT_EQ(CharactersOf("Lesní plán"), -1) << "the C library of " << environment << " reads UTF-8";
        SetLibraryLocale();
        EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8") << environment;
        EXPECT_EQ(CharactersOf("Lesní plán 2027/Žďár"), 20) << environment;
        EXPECT_EQ(Category(LC_NUMERIC), "C") << environment;
    }
}

TEST(LibraryLocale, CzechMachineKeepsItsLocaleButItsNumbers)
{
    const test::CzechLocale czech;
    if (!czech.Missing().isEmpty())
        GTEST_SKIP() << czech.Missing().toStdString();
    SetLibraryLocale();
    EXPECT_EQ(Category(LC_CTYPE), "cs_CZ.UTF-8");
    EXPECT_EQ(Category(LC_COLLATE), "cs_CZ.UTF-8");
    EXPECT_EQ(Category(LC_NUMERIC), "C");
    EXPECT_EQ(CharactersOf("Žďár"), 4);
}

} // namespace
} // namespace kib
