#pragma once

#include "app/mapview/elements/annotations.h"
#include "geo/space/geometry_element.h"

#include <array>
#include <span>

namespace kib {

/// Asks the processor for what a walk over geometry elements will read of those ahead of it, each one link
/// further the nearer it is: the element, its shape, the anchor of the shape's rectangle (and a kept
/// outline's start), the rectangle. The elements of a layer and their shapes lie scattered over memory, and
/// the walk would otherwise wait for each in turn. Each shape is found once, as its element comes four ahead.
/// It changes nothing.
template <class Element>
class ShapesAhead {
public:
    /// `lead` more elements ahead than the four.
    explicit ShapesAhead(std::span<Element* const> elements, size_t lead = 0)
        : elements_(elements), lead_(lead)
    {
    }

    /// The walk is at `index`.
    void At(size_t index)
    {
        const size_t first = index + lead_;
        if (first + 5 < elements_.size())
            PrefetchBytes(elements_[first + 5], kStart);
        if (first + 4 < elements_.size()) {
            const auto* element = As<TGeometryElement>(elements_[first + 4]);
            const TGeometry* shape = element ? element->GetGeometry() : nullptr;
            shapes_[(first + 4) % kSlots] = shape;
            if (shape)
                PrefetchBytes(shape, kStart);
        }
        if (const TGeometry* shape = ShapeOf(first + 3))
            shape->PrefetchParts(2);
        if (const TGeometry* shape = ShapeOf(first + 2))
            shape->PrefetchParts(3);
    }

private:
    static constexpr size_t kSlots = 4;
    static constexpr size_t kStart = 128;

    const TGeometry* ShapeOf(size_t at) const
    {
        return at < elements_.size() ? shapes_[at % kSlots] : nullptr;
    }

    std::span<Element* const> elements_;
    size_t lead_;
    std::array<const TGeometry*, kSlots> shapes_{};
};

/// The same for a walk over labels: the label; its list of children and the anchor of its rectangle; its
/// first child, which is the labelled part, and its rectangle; the anchor of the part's rectangle, its outline
/// and the element that owns it; the part's rectangle.
class LabelsAhead {
public:
    explicit LabelsAhead(std::span<TElement* const> labels) : labels_(labels) {}

    void At(size_t index)
    {
        if (index + 5 < labels_.size())
            PrefetchBytes(labels_[index + 5], sizeof(TGeometryTextAnnotation));
        if (index + 4 < labels_.size()) {
            const TGeometryTextAnnotation* label = LabelAt(index + 4);
            labelSlots_[(index + 4) % kSlots] = label;
            parts_[(index + 4) % kSlots] = nullptr;
            if (label) {
                Prefetch(label->ElementsView().data());
                label->PrefetchParts(2);
            }
        }
        if (const TGeometryTextAnnotation* label = Slot(labelSlots_, index + 3);
            label && !label->NoElements()) {
            const TElement* part = label->ElementsView().front();
            parts_[(index + 3) % kSlots] = part;
            PrefetchBytes(part, kStart);
            label->PrefetchParts(3);
        }
        if (const TElement* part = Slot(parts_, index + 2)) {
            part->PrefetchParts(2);
            // The element that owns the part, which the label's text and the look for stray parts read.
            if (const auto owners = part->Owners(); !owners.empty())
                PrefetchBytes(owners.front(), kStart);
        }
        if (const TElement* part = Slot(parts_, index + 1))
            part->PrefetchParts(3);
    }

private:
    static constexpr size_t kSlots = 8;
    static constexpr size_t kStart = 128;

    /// Only labels themselves are followed: the collection holds little else.
    const TGeometryTextAnnotation* LabelAt(size_t at) const
    {
        const TElement* element = labels_[at];
        return &element->Class() == &TGeometryTextAnnotation::StaticClass()
                   ? static_cast<const TGeometryTextAnnotation*>(element)
                   : nullptr;
    }
    template <class T>
    const T* Slot(const std::array<const T*, kSlots>& slots, size_t at) const
    {
        return at < labels_.size() ? slots[at % kSlots] : nullptr;
    }

    std::span<TElement* const> labels_;
    std::array<const TGeometryTextAnnotation*, kSlots> labelSlots_{};
    std::array<const TElement*, kSlots> parts_{};
};

} // namespace kib
