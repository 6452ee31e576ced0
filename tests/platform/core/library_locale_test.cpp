#include "platform/core/library_locale.h"
#include "tests/support/czech_locale.h"

#include <gmock/gmock.h>

#include <QProcess>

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
        // A locale that the machine lacks leaves a starting program in C.
        if (!set_)
            std::setlocale(LC_ALL, "C");
    }
    ~EnvironmentLocale() { std::setlocale(LC_ALL, before_.c_str()); }
    EnvironmentLocale(const EnvironmentLocale&) = delete;
    EnvironmentLocale& operator=(const EnvironmentLocale&) = delete;

    bool Set() const { return set_; }

private:
    std::string before_;
    bool set_ = false;
};

/// The environment with the given locale variables alone, for the test's time.
class LocaleVariables {
public:
    explicit LocaleVariables(std::initializer_list<std::pair<const char*, QByteArray>> variables)
    {
        for (const char* name : {"LANG", "LC_ALL", "LC_CTYPE", "LC_COLLATE", "LC_MESSAGES", "LC_MONETARY",
                                 "LC_NUMERIC", "LC_TIME", "LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE",
                                 "LC_MEASUREMENT", "LC_IDENTIFICATION"}) {
            before_.emplace_back(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
            qunsetenv(name);
        }
        for (const auto& [name, value] : variables)
            qputenv(name, value);
    }
    ~LocaleVariables()
    {
        for (const auto& [name, value] : before_) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    LocaleVariables(const LocaleVariables&) = delete;
    LocaleVariables& operator=(const LocaleVariables&) = delete;

private:
    std::vector<std::pair<const char*, QByteArray>> before_;
};

/// What a program that we start says of its character set and of how many characters its argument has.
QString ChildsView(const QString& argument)
{
    QProcess child;
    child.start("sh", {"-c", R"(locale charmap; printf %s "$1" | wc -m)", "sh", argument});
    if (!child.waitForFinished(30000))
        return "did not end: " + child.errorString();
    return QString::fromUtf8(child.readAllStandardOutput()).simplified();
}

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

TEST(LibraryLocale, ProgramsStartedWithoutACharacterSetGetUtf8AndKeepTheirOtherCategories)
{
    struct Machine {
        std::initializer_list<std::pair<const char*, QByteArray>> environment;
        QByteArray messages;
        QByteArray numbers; // null where the environment names none
        bool lacked = false; // the machine has no locale of that name, and the program runs in C
    };
    for (const Machine& machine : {Machine{{{"LC_ALL", "C"}}, "C", "C"},
                                   Machine{{{"LC_ALL", "POSIX"}, {"LC_CTYPE", "C"}, {"LC_TIME", "C"}}, "POSIX", "POSIX"},
                                   Machine{{{"LANG", "POSIX"}, {"LC_MESSAGES", "C"}}, "C", {}},
                                   Machine{{{"LANG", "xx_YY.UTF-8"}}, "C", "C", true},
                                   Machine{{{"LANG", "C"}, {"LC_MESSAGES", "xx_YY.UTF-8"}}, "C", {}, true}}) {
        const LocaleVariables variables(machine.environment);
        const EnvironmentLocale locale("");
        ASSERT_EQ(locale.Set(), !machine.lacked);
        ASSERT_EQ(ChildsView("Žďár š.txt"), "ANSI_X3.4-1968 14") << "the child of this machine reads UTF-8";
        SetLibraryLocale();
        EXPECT_EQ(ChildsView("Žďár š.txt"), "UTF-8 10") << machine.messages.constData();
        EXPECT_FALSE(qEnvironmentVariableIsSet("LC_ALL"));
        EXPECT_EQ(qgetenv("LC_MESSAGES"), machine.messages);
        EXPECT_EQ(qgetenv("LC_TIME"), machine.numbers.isNull() ? QByteArray() : machine.messages);
        EXPECT_EQ(qgetenv("LC_NUMERIC"), machine.numbers);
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
