#pragma once

#include "app/exchange/xml/xml_scanner.h"
#include "draw/geometry/plane.h"

namespace kib {

class TElement;

/// The start tag at which a scanner stands, as the plan reader's handlers see it. Attributes are found blind
/// to case; a missing one is empty, or 0. Blanks around a number are no part of it.
class PlanTag {
public:
    explicit PlanTag(const XmlScanner& scanner) : scanner_(scanner) {}

    std::string_view Name() const { return scanner_.Name(); }
    int Depth() const { return scanner_.Depth(); }
    QString Text(std::string_view attribute) const { return scanner_.Attribute(attribute); }
    int Integer(std::string_view attribute) const;
    /// The attribute that has the element's own name, as in <ODD ODD="12">. An OP may also call it OST.
    QString Designation() const;
    /// The place of a vertex in the model plane. Throws XmlError unless it is two numbers.
    TDoubleCoord Vertex() const;

    /// Gives the target's property the attribute's text.
    void CopyTo(TElement& target, const QString& property, std::string_view attribute) const;

    /// Calls `visit(name, value)` in the order of the file.
    template <class Visit>
    void ForEachAttribute(Visit visit) const
    {
        for (const XmlAttribute& attribute : scanner_.Attributes())
            visit(scanner_.DecodeBytes(attribute.name), scanner_.Decode(attribute.value));
    }

private:
    const XmlScanner& scanner_;
};

} // namespace kib
