/*
 * Turns parcel numbers, kind codes and flags into the texts and codes the cadastre uses, and reads
 * numbers and flags back from text.
 */
#include "app/gis/cadastre/parcel_numbers.h"

#include "kernel/text/string_utils.h"
#include "platform/core/numbers.h"

namespace kib {

ParcelNumber ParcelNumber::Parse(QStringView text)
{
    const SplitText parts = StringAsTwoParams(text, u'/');
    return {StrToIntDef(parts.name, 0), StrToIntDef(parts.value, 0)};
}

QString ParcelNumber::Text() const
{
    return subNumber > 0 ? QString("%1/%2").arg(number).arg(subNumber) : QString::number(number);
}

QString ParcelNumber::DittoText() const
{
    return subNumber > 0 ? "../" + QString::number(subNumber) : QString::number(number);
}

quint8 ParcelKind(int number, bool landRegister)
{
    // Number -15 in the land register gives 1 + 3 = 4; a number of 0 counts as other land.
    return (number < 0 ? 1 : 2) + (landRegister ? 3 : 0);
}

quint8 PartKind(int number, bool landRegister, bool gp, bool nep)
{
    if (nep)
        return 3;
    // Under GP the register flag has no effect: -15 gives 1 + 5 = 6.
    return gp ? ParcelKind(number, false) + 5 : ParcelKind(number, landRegister);
}

QString FlagText(bool flag)
{
    return flag ? "ANO" : "NE";
}

void SetFlagByText(bool& flag, const QString& text)
{
    // front() needs a non-empty text.
    if (!text.isEmpty())
        flag = text.front().toUpper() == u'A';
}

} // namespace kib
