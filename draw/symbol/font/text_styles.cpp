/*
 * Reads text styles from a file and finds them by code. ReadStyles gathers the blocks between
 * [STYL] and [END] into plain data, which a cache shares among all TTextStyles. SetFileName then
 * makes an element of its own from each, and only afterwards throws the error that the reading
 * met, so the styles before it are kept.
 */
#include "draw/symbol/font/text_styles.h"

#include "draw/symbol/file_cache.h"
#include "draw/symbol/settings.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/text_file.h"

namespace kib {
namespace {

struct NamedLook {
    QString name;
    TextLook look;
};

struct StyleFile {
    std::vector<NamedLook> styles;
    /// What has ended the reading early.
    QString error;
};

// The range is checked because a cast would wrap: 300 would silently become font 44.
quint8 FontNumber(const QString& text)
{
    const int number = StrToInt(text);
    if (!std::in_range<quint8>(number))
        throw ConvertError("Číslo fontu " + text + " je mimo rozsah");
    return number;
}

void SetParameter(NamedLook& style, const QString& name, const QString& value)
{
    static const QHash<QString, int TextLook::*> integers = {
        {"DRUH", &TextLook::Druh}, {"BARVA", &TextLook::Barva}, {"DRUHCARY", &TextLook::DruhCary}};
    static const QHash<QString, double TextLook::*> reals = {{"VYSKA", &TextLook::Vyska},
                                                             {"SIRKA", &TextLook::KoefSirky},
                                                             {"SKLON", &TextLook::Sklon},
                                                             {"ROZESTUPY", &TextLook::Rozestupy},
                                                             {"SILAPERA", &TextLook::SilaPera}};

    // A name missing from a table yields a null member pointer, so the search falls through to the
    // next test. Names known to none of them are ignored.
    if (const auto integer = integers.value(name))
        style.look.*integer = StrToInt(value);
    else if (const auto real = reals.value(name))
        style.look.*real = StrToExtended(value);
    else if (name == "NAZEV")
        style.name = value;
    else if (name == "FONT")
        style.look.Font = FontNumber(value);
    else if (name == "REZIM")
        style.look.RezimTextu = TextModeOfLetter(value, kModelUnits);
}

// Parameters outside a block are passed over. A second [STYL] before [END] starts afresh and drops
// the unfinished style, as does the end of the file.
StyleFile ReadStyles(const QString& path)
{
    StyleFile file;
    std::optional<NamedLook> open;
    try {
        for (const QString& text : ReadLines(path)) {
            const SplitText line = StringAsParameter(text);
            const QString name = line.name.toUpper();
            if (line.found && open)
                SetParameter(*open, name, line.value);
            else if (!line.found && name == "[STYL]")
                open.emplace();
            else if (name == "[END]" && open)
                file.styles.push_back(*std::exchange(open, std::nullopt));
        }
    } catch (const Error& error) {
        // The error is stored and not thrown, because a throw would leave the cache without
        // content and lose the styles already read.
        file.error = error.Text();
    }
    return file;
}

} // namespace

KIB_PUBLISH(TTextStyle, "E_TextStyles") {}

KIB_PUBLISH(TTextStyles, "E_TextStyles")
{
    p.Property("FileName", &Self::GetFileName, &Self::SetFileName);
}

void TTextStyles::SetFileName(const QString& fileName)
{
    FFileName = fileName;
    static FileCache<StyleFile> cache;
    const auto file = cache.Get(fileName, ReadStyles);
    if (!file)
        return;
    // Only the TextLook part is assigned, which leaves the element's name and owner alone. Styles
    // are appended, so setting the same file twice adds them twice.
    for (const auto& [name, look] : file->styles)
        static_cast<TextLook&>(*AddNamed<TTextStyle>(name)) = look;
    if (!file->error.isEmpty())
        throw ConvertError(file->error);
}

TTextStyle* TTextStyles::GetStyleOfCode(int code) const
{
    // The search goes in the order of the elements, so of two styles with the same code the
    // earlier one wins.
    for (TElement* element : ElementsView()) {
        if (auto* style = As<TTextStyle>(element); style && style->Druh == code)
            return style;
    }
    return nullptr;
}

} // namespace kib
