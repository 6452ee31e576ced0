/*
 * Fills a ClassInfo with the properties and methods that a class describes. Declared properties
 * are appended to declared_ and stay out of the lookup tables until Commit enters those added
 * since this publisher was made; methods enter their table at once. The tables keep pointers into
 * declared_, so that container must not move its elements as it grows.
 */
#include "kernel/reflection/publisher.h"

#include "kernel/reflection/revision.h"

#include <atomic>
#include <stdexcept>

namespace kib {
namespace {

/// The index of a declared property that Commit will publish.
constexpr int kToBePublished = 0;

std::atomic<unsigned> revision{1};

} // namespace

unsigned DescriptionRevision()
{
    // Pairs with the increment in Commit: a thread that sees the new count also sees the tables
    // written before it.
    return revision.load(std::memory_order_acquire);
}

// Descriptors are const to everyone but their publisher.
PublisherBase::PublisherBase(const ClassInfo& info)
    : info_(const_cast<ClassInfo&>(info)), firstDeclared_(info.declared_.size())
{
}

PropertyInfo& PublisherBase::Declare(QAnyStringView name, const TypeInfo& type)
{
    return info_.declared_.emplace_back(
        PropertyInfo{.name = name.toString(), .type = type, .index = kToBePublished});
}

PropertyInfo& PublisherBase::DeclareAgain(QAnyStringView name)
{
    return DeclareLike(name, name);
}

PropertyInfo& PublisherBase::DeclareLike(QAnyStringView name, QAnyStringView existing)
{
    const QString existingName = existing.toString();
    const auto own = std::ranges::find_if(info_.declared_, [&](const PropertyInfo& property) {
        return NameEqual()(property.name, existingName);
    });
    // The class's own list comes first, since a property declared in this same run is not yet in
    // the tables.
    const PropertyInfo* model = own != info_.declared_.end() ? &*own : info_.FindProperty(existingName);
    if (!model)
        model = info_.FindPublicProperty(existingName);
    if (!model)
        throw std::logic_error((info_.Name() + " has no property " + existingName).toStdString());

    PropertyInfo& property = info_.declared_.emplace_back(*model);
    property.name = name.toString();
    // The copy brings the model's index, say 7, which Commit would take for a public property, so
    // the mark is set again.
    property.index = kToBePublished;
    return property;
}

MethodInfo& PublisherBase::DeclareMethod(QAnyStringView name, std::initializer_list<TypeInfo> types,
                                         std::initializer_list<const char*> names)
{
    // A method of the same name is replaced whole. With three types and one name, the last two
    // parameters are named "".
    MethodInfo& method = info_.methods_[name.toString()] = {.name = name.toString()};
    auto parameterName = names.begin();
    for (const TypeInfo& type : types)
        method.parameters.push_back({parameterName != names.end() ? *parameterName++ : "", type});
    return method;
}

void PublisherBase::MakePublic(PropertyInfo& property)
{
    property.index = -1;
    property.stored = false;
}

void PublisherBase::Commit(bool mayPublish)
{
    for (size_t i = firstDeclared_; i < info_.declared_.size(); ++i) {
        PropertyInfo& property = info_.declared_[i];
        if (!mayPublish || property.index != kToBePublished) {
            MakePublic(property);
            info_.publicByName_[property.name] = &property;
            continue;
        }
        // With 12 published properties a new name gets position 12; a name already at 4 keeps 4,
        // and its slot then points to this newer descriptor.
        const auto [entry, isNew] =
            info_.publishedByName_.try_emplace(property.name, static_cast<int>(info_.published_.size()));
        if (isNew)
            info_.published_.emplace_back();
        property.index = entry->second;
        info_.published_[property.index] = &property;
    }
    info_.ListCopiedProperties();
    revision.fetch_add(1, std::memory_order_acq_rel);
}

} // namespace kib
