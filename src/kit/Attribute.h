// Attributes as types. Every mechanism of the kit is a template over one of these traits, or over
// a list of them; AttributeList.h stamps them out.
//
// A trait A has:
//    A::id, A::name, A::kind
//    A::Owner             the entity type that declares it
//    A::Type              the value's type; for the other kinds, the entities' type
//    A::field(owner)      the data member, without counting a read
//    A::get(owner, ...)   the accessor
//    A::is(owner, ...)    the setter, or the find-or-create
//    A::del(owner, ...)   the deleter of a child or an entry
//    A::on(x, ...)        calls x's member "on<Attribute>", be x a notifiee or an adapter
#pragma once

#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "Vyr/introspection/VyrType.h"
#include "kit/Entity.h"

namespace kit {

enum class VYR_API Kind {
   value,       // a number, a bool, an enumeration or a string
   reference,   // an entity that something else owns
   child,       // at most one owned entity
   collection,  // owned entities, by key
};

template <class OwnerType, Vyr::AttributeId Id, Kind AttributeKind, class ValueType>
struct VYR_API Attribute {
   static_assert(Id / Vyr::idsPerLevel == OwnerType::level,
                 "an attribute's id is its type's level times 128, plus its ordinal");

   using Owner = OwnerType;
   using Type = ValueType;
   static constexpr Vyr::AttributeId id = Id;
   static constexpr Kind kind = AttributeKind;

   // Set while the library loads; null for good if the schema was not declared then.
   static inline Vyr::VyrAttr const* handle = nullptr;
};

template <class A>
concept ValueAttribute = A::kind == Kind::value;
template <class A>
concept ReferenceAttribute = A::kind == Kind::reference;
template <class A>
concept ChildAttribute = A::kind == Kind::child;
template <class A>
concept CollectionAttribute = A::kind == Kind::collection;
// The owner creates, owns and deletes the entities.
template <class A>
concept InstantiatingAttribute = ChildAttribute<A> || CollectionAttribute<A>;

// The key of a collection's members.
template <class Member>
using KeyOf = std::remove_cvref_t<decltype(std::declval<Member const&>().fwkKey())>;

// A list of traits. A visitor is a lambda `[&]<class A>() { ... }`.
template <class... Traits>
struct VYR_API List {
   static constexpr std::size_t size = sizeof...(Traits);
   template <std::size_t index>
   using At = std::tuple_element_t<index, std::tuple<Traits...>>;
   // One value for each trait.
   using Values = std::tuple<typename Traits::Type...>;

   template <class Visitor>
   static void forEach([[maybe_unused]] Visitor visitor) {
      (visitor.template operator()<Traits>(), ...);
   }

   // Stops at the first trait for which the visitor returns true, and says whether there was one.
   // Always inline, as is visit(): otherwise g++ -O2 leaves a call, to a chain of tests of the id,
   // in the reading of every record.
   template <class Visitor>
   VYR_INLINE static bool any([[maybe_unused]] Visitor visitor) {
      return (visitor.template operator()<Traits>() || ...);
   }

   // Visits the trait with this id, and says whether there is one. It compiles to a switch.
   template <class Visitor>
   VYR_INLINE static bool visit([[maybe_unused]] Vyr::AttributeId id,
                                [[maybe_unused]] Visitor visitor) {
      return ((id == Traits::id && (visitor.template operator()<Traits>(), true)) || ...);
   }

   // Makes each trait's value, in order.
   template <class Maker>
   static Values make([[maybe_unused]] Maker maker) {
      return Values{maker.template operator()<Traits>()...};
   }

   static constexpr bool idsAscend() {
      [[maybe_unused]] Vyr::AttributeId previous = 0;
      return ((std::exchange(previous, Traits::id) < Traits::id) && ...);
   }
};

template <class... Front, class... Back>
List<Front..., Back...> operator+(List<Front...>, List<Back...>);

// A constructor argument is a trait too, with Type, name, typeName and get(entity). One that the
// type also offers as a read-only attribute has an id as well.
struct VYR_API NameArgument {
   using Type = Vyr::Name;
   static constexpr char const* name = "name";
   static constexpr char const* typeName = "Vyr::Name";
   static Vyr::Name get(Vyr::Entity const& entity) { return entity.name(); }
};

// The base of every T::Attr: what holds unless T says otherwise. T::Attr must add
//    static Vyr::Name fullName();
//    static constexpr auto registration = <the function that declares T's unit>;
struct VYR_API Attributes {
   using Constructor = List<NameArgument>;
   using Constants = List<>;  // the constructor arguments that are attributes of this level
   using Own = List<>;
   using Enumerations = List<>;  // those nested in T
   static constexpr bool virtualMutators = false;

   // Layers of named members; see AttributeList.h.
   template <class Below>
   using Hooks = Below;
   template <class Below>
   using Notices = Below;
   template <class Below>
   using Handlers = Below;
   template <class Below>
   using DirtyBits = Below;
   template <class Below>
   using DirtyKeys = Below;
};

template <class T>
concept DerivesDirectlyFromEntity = std::is_same_v<typename T::Base, Vyr::Entity>;

template <class T>
using Own = typename T::Attr::Own;
template <class T>
using Constructor = typename T::Attr::Constructor;

namespace detail {
template <class T>
auto allAttributes() {
   if constexpr (std::is_same_v<T, Vyr::Entity>) {
      return List<>();
   } else {
      return decltype(allAttributes<typename T::Base>() + Own<T>())();
   }
}
}  // namespace detail

// The inherited attributes, then T's own: ascending by id.
template <class T>
using All = decltype(detail::allAttributes<T>());

// Whether T has a child or a collection at any level.
template <class T>
inline constexpr bool ownsEntities =
      []<class... A>(List<A...>) { return (InstantiatingAttribute<A> || ...); }(All<T>());

template <class T>
Vyr::Name shortName() {
   return Vyr::unqualified(T::Attr::fullName());
}

// Whether the entity was made with these values, one for each of its constructor arguments.
template <class T>
bool isMadeWith(T const& entity, auto const& arguments) {
   return Constructor<T>::make([&]<class Argument>() { return Argument::get(entity); }) ==
          arguments;
}

// A new T from one value for each of its constructor arguments.
template <class T>
Vyr::Ptr<T> construct(typename Constructor<T>::Values const& arguments) {
   return std::apply([](auto const&... each) { return Vyr::Ptr<T>(new T(each...)); }, arguments);
}

}  // namespace kit
