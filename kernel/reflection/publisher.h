#pragma once

#include "kernel/reflection/value_traits.h"
#include "kernel/text/string_utils.h"

#include <QAnyStringView>

/// Describes a class that opens with KIB_CLASS. Stands in its source file, and is followed by a body that
/// lists the properties and methods on `p`:
///
///     KIB_PUBLISH(TPorost, "E_LesOdd")
///     {
///         p.Field("LES_OBL", &TPorost::FLES_OBL);
///         p.Property("POR", &TPorost::GetPOR, &TPorost::SetPOR);
///         p.Computed("Plocha", &TPorost::GetPlocha);
///         p.Method("SetridSkupiny", &TPorost::SetridSkupiny);
///     }
#define KIB_PUBLISH(Name, unitName) KIB_PUBLISH_AS(Name, #Name, unitName)

/// For a class that scripts and files know by another name than C++ does.
#define KIB_PUBLISH_AS(Name, className, unitName)                                                            \
    const ::kib::ClassInfo& Name::StaticClass()                                                              \
    {                                                                                                        \
        static const ::kib::ClassInfo& info =                                                                \
            ::kib::Publisher<Name>::Describe(className, unitName, Publish);                                  \
        return info;                                                                                         \
    }                                                                                                        \
    const ::kib::ClassInfo& Name::Class() const                                                              \
    {                                                                                                        \
        /* A reference of its own, so that the class of an object is one read: no call to StaticClass. */    \
        static const ::kib::ClassInfo& info = StaticClass();                                                 \
        return info;                                                                                         \
    }                                                                                                        \
    void Name::Publish([[maybe_unused]] ::kib::Publisher<Name>& p)

namespace kib {

namespace detail {

/// The result and the parameters of a member function, or of a function or lambda that takes the object
/// first.
template <class F>
struct Signature;

template <class R, class... A>
struct SignatureOf {
    using Result = R;
    using Parameters = std::tuple<A...>;
};
template <class R, class C, class... A, bool N>
struct Signature<R (C::*)(A...) noexcept(N)> : SignatureOf<R, A...> {
};
template <class R, class C, class... A, bool N>
struct Signature<R (C::*)(A...) const noexcept(N)> : SignatureOf<R, A...> {
};
template <class R, class Self, class... A, bool N>
struct Signature<R (*)(Self, A...) noexcept(N)> : SignatureOf<R, A...> {
};

template <class R, class C, class Self, class... A>
SignatureOf<R, A...> LambdaSignature(R (C::*)(Self, A...) const);
template <class F>
struct Signature : decltype(LambdaSignature(&F::operator())) {
};

} // namespace detail

/// The part of Publisher that does not depend on the class.
class PublisherBase {
protected:
    explicit PublisherBase(const ClassInfo& info);
    PublisherBase(const PublisherBase&) = delete;

    PropertyInfo& Declare(QAnyStringView name, const TypeInfo& type);
    PropertyInfo& DeclareAgain(QAnyStringView name);
    /// A new property with the type and accessors of an earlier one.
    PropertyInfo& DeclareLike(QAnyStringView name, QAnyStringView existing);
    MethodInfo& DeclareMethod(QAnyStringView name, std::initializer_list<TypeInfo> types,
                              std::initializer_list<const char*> names);
    static void MakePublic(PropertyInfo& property);
    /// Enters the declared properties in the class.
    void Commit(bool mayPublish);

private:
    ClassInfo& info_;
    size_t firstDeclared_;
};

/// Lists the properties and methods of T, one to a line. Kinds are deduced from the types (value_traits.h).
///
/// An accessor is a member function, or a function or lambda whose first parameter is `T&`.
template <class T>
class Publisher : PublisherBase {
public:
    /// The property just declared.
    class Declared {
    public:
        explicit Declared(PropertyInfo& property) : property_(property) {}

        /// Model files and copies leave it out.
        Declared NotStored()
        {
            property_.stored = false;
            return *this;
        }
        /// The setter reads a number or a date from the text (PropertyInfo::readable).
        Declared Reads(bool (*readable)(QStringView text))
        {
            property_.readable = readable;
            return *this;
        }
        /// A number, once every space is gone.
        Declared NumberText() { return Reads(IsNumberWithoutSpaces); }
        /// Model files keep it, but a copy of the element does not take it.
        Declared NotCopied()
        {
            property_.copied = false;
            return *this;
        }
        Declared Stored(bool stored = true)
        {
            property_.stored = stored;
            property_.storedIf = nullptr;
            return *this;
        }
        template <class Predicate>
        Declared StoredIf(Predicate predicate)
        {
            property_.stored = true;
            property_.storedIf = [predicate](Object& object) -> bool {
                return std::invoke(predicate, static_cast<T&>(object));
            };
            return *this;
        }
        /// Scripts find it by name, but it is not in the published list.
        Declared Public()
        {
            MakePublic(property_);
            return *this;
        }

    private:
        PropertyInfo& property_;
    };

    /// A data member, read and written directly. Stored.
    template <class V, class C>
    [[gnu::noinline]] Declared Field(QAnyStringView name, V C::*field)
    {
        return Property(name, field, field);
    }

    /// Either accessor may also be a data member. Stored.
    template <class Getter, class Setter>
    [[gnu::noinline]] Declared Property(QAnyStringView name, Getter getter, Setter setter)
    {
        PropertyInfo& property = Declare(name, TraitsOf<std::invoke_result_t<Getter, T&>>::Type());
        BindGetter(property, getter);
        BindSetter(property, setter);
        BindCopier(property, getter, setter);
        return Declared(property);
    }

    /// Read only, never stored.
    template <class Getter>
    [[gnu::noinline]] Declared Computed(QAnyStringView name, Getter getter)
    {
        PropertyInfo& property = Declare(name, TraitsOf<std::invoke_result_t<Getter, T&>>::Type());
        BindGetter(property, getter);
        return Declared(property).NotStored();
    }

    /// Write only, never stored: assigning to it makes the object do something.
    template <class Setter>
    [[gnu::noinline]] Declared Command(QAnyStringView name, Setter setter)
    {
        PropertyInfo& property = Declare(name, TraitsOf<Assigned<Setter>>::Type());
        BindSetter(property, setter);
        return Declared(property).NotStored();
    }

    /// A second name for an earlier or inherited property. Not stored.
    Declared Alias(QAnyStringView name, QAnyStringView existing)
    {
        return Declared(DeclareLike(name, existing)).NotStored();
    }

    /// An inherited property again, to change whether it is stored. Like every property that a class
    /// declares again, it keeps the position it has in the parent.
    Declared Redeclare(QAnyStringView name) { return Declared(DeclareAgain(name)); }

    /// An operation callable by name, with the names of its parameters.
    template <class F>
    [[gnu::noinline]] void Method(QAnyStringView name, F function,
                                  std::initializer_list<const char*> names = {})
    {
        using Parameters = typename detail::Signature<F>::Parameters;
        BindMethod<Parameters>(name, function, names,
                               std::make_index_sequence<std::tuple_size_v<Parameters>>());
    }

    /// For KIB_PUBLISH.
    static const ClassInfo& Describe(const char* className, const char* unitName, void (*publish)(Publisher&))
    {
        static_assert(std::is_same_v<typename T::Self, T> && std::is_base_of_v<typename T::Inherited, T>);
        ClassInfo::Factory factory = nullptr;
        if constexpr (std::is_convertible_v<T*, TElement*> && requires { new T; })
            factory = []() -> TElement* { return new T; };
        auto* info = new ClassInfo(className, unitName, &T::Inherited::StaticClass(), sizeof(T), factory);
        Publisher publisher(*info);
        publish(publisher);
        publisher.Commit(true);
        return *info;
    }

    /// Lets a higher folder add methods and public properties to T. Every property added so is public.
    static void Extend(void (*publish)(Publisher&))
    {
        Publisher publisher(T::StaticClass());
        publish(publisher);
        publisher.Commit(false);
    }

private:
    using PublisherBase::PublisherBase;

    template <class Setter>
    static auto AssignedType()
    {
        if constexpr (std::is_member_object_pointer_v<Setter>)
            return std::type_identity<std::invoke_result_t<Setter, T&>>();
        else
            return std::tuple_element<0, typename detail::Signature<Setter>::Parameters>();
    }
    template <class Setter>
    using Assigned = typename decltype(AssignedType<Setter>())::type;

    template <class Getter>
    static void BindGetter(PropertyInfo& property, Getter getter)
    {
        property.getter = [getter](Object& object) {
            return ToValue(std::invoke(getter, static_cast<T&>(object)));
        };
    }

    template <class Setter>
    static void BindSetter(PropertyInfo& property, Setter setter)
    {
        property.setter = [setter](Object& object, const Value& value) {
            using Traits = TraitsOf<Assigned<Setter>>;
            if constexpr (std::is_member_object_pointer_v<Setter>)
                static_cast<T&>(object).*setter = Traits::From(value);
            else
                static_cast<void>(std::invoke(setter, static_cast<T&>(object), Traits::From(value)));
        };
    }

    template <class Getter, class Setter>
    static void BindCopier(PropertyInfo& property, Getter getter, Setter setter)
    {
        using Read = std::remove_cvref_t<std::invoke_result_t<Getter, T&>>;
        using Written = std::remove_cvref_t<Assigned<Setter>>;
        if constexpr (std::is_same_v<Read, Written> &&
                      (std::is_arithmetic_v<Read> || std::is_enum_v<Read> || std::is_same_v<Read, QString>)) {
            property.copier = [getter, setter](Object& from, Object& to) {
                if constexpr (std::is_member_object_pointer_v<Setter>)
                    static_cast<T&>(to).*setter = std::invoke(getter, static_cast<T&>(from));
                else
                    static_cast<void>(
                        std::invoke(setter, static_cast<T&>(to), std::invoke(getter, static_cast<T&>(from))));
            };
        }
    }

    template <class Parameters, class F, size_t... I>
    void BindMethod(QAnyStringView name, F function, std::initializer_list<const char*> names,
                    std::index_sequence<I...>)
    {
        using Result = typename detail::Signature<F>::Result;
        MethodInfo& method =
            DeclareMethod(name, {TraitsOf<std::tuple_element_t<I, Parameters>>::Type()...}, names);
        if constexpr (!std::is_void_v<Result>)
            method.result = TraitsOf<Result>::Type();
        method.call = [function](Object& object, [[maybe_unused]] std::span<const Value> arguments) {
            const auto call = [&]() -> Result {
                return std::invoke(function, static_cast<T&>(object),
                                   TraitsOf<std::tuple_element_t<I, Parameters>>::From(arguments[I])...);
            };
            if constexpr (std::is_void_v<Result>) {
                call();
                return Value();
            } else {
                return ToValue(call());
            }
        };
    }
};

} // namespace kib
