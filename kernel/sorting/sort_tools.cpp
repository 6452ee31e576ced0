#include "kernel/sorting/sort_tools.h"

#include "kernel/reflection/publisher.h"
#include "kernel/sorting/bisection.h"
#include "kernel/text/string_utils.h"
#include "platform/core/collation.h"

#include <QRegularExpression>

namespace kib {

namespace {

template <class Number>
int Order(Number a, Number b)
{
    return (a > b) - (a < b);
}

int CompareIntegers(TElement* a, TElement* b, const QString& property)
{
    return Order(a->GetPropertyLongIntByName(property), b->GetPropertyLongIntByName(property));
}

} // namespace

KIB_PUBLISH(TSortElements, "t_Sort")
{
    p.Property("PropertyName", &TSortElements::FPropertyName, &TSortElements::SetPropertyName);
    p.Field("PropertyName1", &TSortElements::FPropertyName1);
    p.Field("Down", &TSortElements::FDown);
}

KIB_PUBLISH(TSortElementsByString, "t_Sort") {}
KIB_PUBLISH(TSortElementsByInteger, "t_Sort") {}
KIB_PUBLISH(TSortElementsBy2Integers, "t_Sort") {}
KIB_PUBLISH(TSortElementsByFloat, "t_Sort") {}
KIB_PUBLISH(TSortElementsEx, "t_Sort") {}

void TSortElements::DoIt()
{
    auto* entity = As<TEntity>(GetInput());
    if (!entity || entity->NoElements())
        return;

    TSuperList sorted;
    for (TElement* element : entity->Elements()) {
        const SortedPlace place = Bisect(static_cast<int>(sorted.size()),
                                         [&](int index) { return CompareElements(element, sorted[index]); });
        sorted.insert(place.NearestRight < 0 ? sorted.size() : place.NearestRight, element);
    }
    if (FDown)
        std::ranges::reverse(sorted);
    entity->ReorderElements(std::move(sorted));
}

QString TSortElements::NumberToPropertyName(int number)
{
    return number == DownPropertyNumber() ? "Down"
                                          : QStringList{"PropertyName", "PropertyName1"}.value(number);
}

int TSortElementsByString::CompareElements(TElement* a, TElement* b)
{
    return CompareText(a->GetPropertyStringByName(FPropertyName), b->GetPropertyStringByName(FPropertyName));
}

int TSortElementsByInteger::CompareElements(TElement* a, TElement* b)
{
    return CompareIntegers(a, b, FPropertyName);
}

int TSortElementsBy2Integers::CompareElements(TElement* a, TElement* b)
{
    const int order = CompareIntegers(a, b, FPropertyName);
    return order != 0 ? order : CompareIntegers(a, b, FPropertyName1);
}

int TSortElementsByFloat::CompareElements(TElement* a, TElement* b)
{
    // Through the text, so that values which differ only by rounding noise are equal.
    const auto key = [this](TElement* element) {
        return StrToExtended(element->GetPropertyStringByName(FPropertyName));
    };
    return Order(key(a), key(b));
}

void TSortElementsEx::SetPropertyName(const QString& keys)
{
    static const QRegularExpression item(R"re((?|"([^"]*)"|([^\s,]+)))re");
    FPropertyName = keys;
    for (const QRegularExpressionMatch& match : item.globalMatch(keys)) {
        const SplitText key = StringAsTwoParams(match.capturedView(1), u':');
        AddKeyOfType(key.value)->SetPropertyName(key.name);
    }
}

TSortElements* TSortElementsEx::AddKeyOfType(const QString& type)
{
    if (type.startsWith(u'f', Qt::CaseInsensitive))
        return Add<TSortElementsByFloat>();
    if (type.startsWith(u'i', Qt::CaseInsensitive))
        return Add<TSortElementsByInteger>();
    return Add<TSortElementsByString>();
}

int TSortElementsEx::CompareElements(TElement* a, TElement* b)
{
    for (TElement* child : ElementsView()) {
        auto* key = As<TSortElements>(child);
        if (const int order = key ? key->CompareElements(a, b) : 0)
            return order;
    }
    return 0;
}

} // namespace kib
