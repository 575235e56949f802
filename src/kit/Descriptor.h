// Type descriptors, and the operations by which an entity answers for its type.
#pragma once

#include "Vyr/attrlog/EntityAdapter.h"
#include "Vyr/generic/Value.h"
#include "kit/Enumeration.h"

namespace kit {

// Whether a name is all it takes to make a T.
template <class T>
concept MadeFromName = std::is_same_v<Constructor<T>, List<NameArgument>>;

// How a T is replicated; kit/attrlog/StateAdapterImpl.h defines it.
template <class T>
struct VYR_HIDDEN AttrLogHooks {
   static Vyr::ValidPtr<Vyr::EntityAdapter> adapterIs(T& entity, Vyr::Vyr_BitSet flags,
                                                      unsigned value,
                                                      Vyr::Ptr<Vyr::NboAttrLog::Out> const& out,
                                                      Vyr::PtrInterface* owner);
   static Vyr::Ptr<Vyr::Entity> newEntity(Vyr::Ptr<Vyr::NboAttrLog::In> const& in);
   // False if the attribute is no child or collection of T's own level.
   static bool mountChild(Vyr::VyrAttr const& attr, Vyr::Ptr<Vyr::PtrInterface> const& object,
                          Vyr::Ptr<Vyr::NboAttrLog::Out> const& out);
   // See VyrType::referencesDel.
   static void referencesDel(T& entity);
};

// How T's descriptor makes generic interfaces; kit/genericif/GenericIf.h defines it.
template <class T>
struct VYR_HIDDEN GenericIfHooks {
   static Vyr::Ptr<Vyr::GenericIf> fromObject(Vyr::PtrInterface* object, bool isConst);
   static Vyr::Ptr<Vyr::GenericIf> fromText(Vyr::String8 const& text, bool isConst);
   static Vyr::Ptr<Vyr::GenericIf> fromArguments(Vyr::GenericIf const* arguments);
};

template <class T>
class Descriptor final : public Vyr::VyrType {
 public:
   Descriptor() : VyrType(shortName<T>(), nullptr, T::Base::_fwkType(), {}) {}

   using VyrType::genericIf;
   Vyr::Ptr<Vyr::GenericIf> genericIf(Vyr::GenericIf const* arguments,
                                      bool isConst) const override {
      return MadeFromName<T> ? GenericIfHooks<T>::fromArguments(arguments)
                             : VyrType::genericIf(arguments, isConst);
   }
   Vyr::Ptr<Vyr::GenericIf> genericIf(Vyr::String8 const& text, bool isConst) const override {
      return GenericIfHooks<T>::fromText(text, isConst);
   }
   Vyr::Ptr<Vyr::GenericIf> genericIf_(Vyr::PtrInterface* object, bool isConst) const override {
      return GenericIfHooks<T>::fromObject(object, isConst);
   }

   Vyr::Ptr<Vyr::Entity> newEntity(Vyr::Name const& name, Vyr::Dir* dir) const override {
      if constexpr (MadeFromName<T>) {
         return new T(name);
      } else {
         return VyrType::newEntity(name, dir);
      }
   }
   Vyr::Ptr<Vyr::Entity> newEntity(Vyr::Ptr<Vyr::NboAttrLog::In> const& in,
                                   Vyr::Vyr_BitSet /*flags*/, unsigned /*value*/,
                                   Vyr::PtrInterface* /*owner*/) const override {
      return AttrLogHooks<T>::newEntity(in);
   }

   bool constructedAlike(Vyr::Entity const& a, Vyr::Entity const& b) const override {
      return !Constructor<T>::any([&]<class Argument>() {
         return Argument::get(static_cast<T const&>(a)) != Argument::get(static_cast<T const&>(b));
      }) && VyrType::constructedAlike(a, b);
   }

   void referencesDel(Vyr::Entity& entity) const override {
      AttrLogHooks<T>::referencesDel(static_cast<T&>(entity));
   }

   void childAttrLogIs(Vyr::Ptr<Vyr::VyrAttr const> const& attr,
                       Vyr::Ptr<Vyr::PtrInterface> const& child,
                       Vyr::Ptr<Vyr::NboAttrLog::Out> const& out) const override {
      if (attr && AttrLogHooks<T>::mountChild(*attr, child, out)) return;
      VyrType::childAttrLogIs(attr, child, out);
   }
};

template <class E>
class EnumerationDescriptor final : public Vyr::ValueDescriptor<E, EnumerationHandle<E>> {
 public:
   EnumerationDescriptor() : EnumerationDescriptor::ValueDescriptor(Enumeration<E>::fullName) {}
};

// The one instance of a descriptor class, made on first use. The registration asks for it in turn,
// which is why this cannot be a function-local static with an initialiser.
template <class DescriptorClass>
Vyr::VyrType* theDescriptor(void (&registration)()) {
   static Vyr::VyrType* instance = nullptr;
   if (instance) [[likely]] {
      return instance;
   }
   registration();
   if (instance) return instance;

   instance = new DescriptorClass;
   instance->referencesLeak();
   if (Vyr::VyrType* const base = instance->baseType()) base->derivedTypeQEnq(instance);
   return instance;
}

template <class T>
Vyr::VyrType* descriptorOf() {
   return theDescriptor<Descriptor<T>>(*T::Attr::registration);
}

template <class E>
Vyr::VyrType* descriptorOfEnumeration() {
   return theDescriptor<EnumerationDescriptor<E>>(*Enumeration<E>::registration);
}

template <class T>
Vyr::String8 attributeString(T const& entity, Vyr::AttributeId id) {
   using Named = decltype(typename T::Attr::Constants() + Own<T>());
   char const* name = nullptr;
   Named::visit(id, [&]<class A>() { name = A::name; });
   return name ? name : entity.T::Base::attributeString(id);
}

}  // namespace kit

// Defines what KIT_ENTITY declares. A template passes its template head as the second argument.
// clang-format off
#define KIT_DEFINE_ENTITY(Type, ...)                                                      \
   __VA_ARGS__ Vyr::VyrType* Type::_fwkType() { return kit::descriptorOf<Type>(); }       \
   __VA_ARGS__ Vyr::VyrType const* Type::fwkType() const { return _fwkType(); }           \
   __VA_ARGS__ Vyr::String8 Type::attributeString(Vyr::AttributeId id) const {            \
      return kit::attributeString(*this, id);                                             \
   }                                                                                      \
   __VA_ARGS__ Vyr::ValidPtr<Vyr::EntityAdapter> Type::vyrNboAttrLogSaIs(                 \
         Vyr::Vyr_BitSet flags, unsigned value,                                           \
         Vyr::Ptr<Vyr::NboAttrLog::Out> const& out, Vyr::PtrInterface* owner) {           \
      return kit::AttrLogHooks<Type>::adapterIs(*this, flags, value, out, owner);         \
   }
// clang-format on
