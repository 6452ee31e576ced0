#pragma once

#include "app/gis/geodesy/jtsk.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/date_time.h"

namespace kib {

/// The date as the user writes it and in ISO form, under its name with _String and _ISO. No date is the empty
/// text, and so is a text that cannot be read, which readers of other programs' files tell. Files keep only
/// the date itself, which has the time of day too; an ISO text with an offset from UTC keeps the day that it
/// names.
template <class T>
void PublishDateViews(Publisher<T>& p, const QString& name, TDateTime T::*date)
{
    const auto textBy = [date](QString (*format)(TDateTime)) {
        return [=](T& self) { return self.*date == 0 ? QString() : format(self.*date); };
    };
    const auto read = [](QStringView text) { return TryIsoToDateAsWritten(text) || TryStrToDateTime(text); };
    p.Property(name + "_String", textBy(DateToStr),
               [date](T& self, const QString& text) {
                   self.*date = TryIsoToDateAsWritten(text).value_or(TryStrToDateTime(text).value_or(0));
               })
        .NotStored()
        .Reads(read);
    p.Property(name + "_ISO", textBy(DatumNaText),
               [date](T& self, const QString& text) { self.*date = TryIsoToDateAsWritten(text).value_or(0); })
        .NotStored()
        .Reads([](QStringView text) { return TryIsoToDateAsWritten(text).has_value(); });
}

} // namespace kib
