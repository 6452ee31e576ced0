#pragma once

#include "kernel/tool.h"

namespace kib {

/// Sorts the elements of its input in place. Equal elements need not keep their order.
class TSortElements : public TTool {
    KIB_CLASS(TSortElements, TTool)

public:
    void DoIt() override;
    QString NumberToPropertyName(int number) override;

    virtual void SetPropertyName(const QString& name) { FPropertyName = name; }
    /// Negative, zero or positive as `a` sorts before, with or after `b`. The base keeps the order.
    virtual int CompareElements(TElement* /*a*/, TElement* /*b*/) { return 1; }
    /// Which positional argument is Down.
    virtual int DownPropertyNumber() const { return 1; }

    QString FPropertyName1;
    bool FDown = false;

protected:
    QString FPropertyName;
};

class TSortElementsByString : public TSortElements {
    KIB_CLASS(TSortElementsByString, TSortElements)

public:
    int CompareElements(TElement* a, TElement* b) override;
};

class TSortElementsByInteger : public TSortElements {
    KIB_CLASS(TSortElementsByInteger, TSortElements)

public:
    int CompareElements(TElement* a, TElement* b) override;
};

/// By PropertyName, then by PropertyName1.
class TSortElementsBy2Integers : public TSortElements {
    KIB_CLASS(TSortElementsBy2Integers, TSortElements)

public:
    int CompareElements(TElement* a, TElement* b) override;
    int DownPropertyNumber() const override { return 2; }
};

class TSortElementsByFloat : public TSortElements {
    KIB_CLASS(TSortElementsByFloat, TSortElements)

public:
    int CompareElements(TElement* a, TElement* b) override;
};

/// By several keys, each a sort tool among its elements.
class TSortElementsEx : public TSortElements {
    KIB_CLASS(TSortElementsEx, TSortElements)

public:
    /// Adds the keys of a list such as "KOD:i, PLOCHA:f, NAZEV" to those that it has.
    void SetPropertyName(const QString& keys) override;
    int CompareElements(TElement* a, TElement* b) override;

private:
    TSortElements* AddKeyOfType(const QString& type);
};

} // namespace kib
