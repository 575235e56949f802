// The descriptors of the framework's own types.
#include "Vyr/GenericIf.h"
#include "Vyr/generic/Value.h"

namespace Vyr {
namespace {

using TypeFlag = VyrType::TypeFlag;

// These types have no attribute that changes, so their views need no relay.
template <class T, class Base>
class View final : public Base {
 public:
   View(Ptr<PtrInterface const> const& object, bool isConst) : Base(isConst) { notifierIs(object); }

   void notifierIs(Ptr<PtrInterface const> const& notifier) override {
      Base::notifierIs(dynamicCast<T>(notifier));
   }
   VyrType const* type() const override { return T::_fwkType(); }
   Ptr<GenericIf> clone() override { return new View(this->object(), this->isConst()); }
};

class PtrInterfaceDescriptor final : public VyrType {
 public:
   PtrInterfaceDescriptor() : VyrType("PtrInterface", nullptr, nullptr, {}) {}

   Ptr<GenericIf> genericIf_(PtrInterface* object, bool isConst) const override {
      return new View<PtrInterface, GenericIfPtrInterface>(object, isConst);
   }
};

template <class T>
class EntityDescriptor final : public VyrType {
 public:
   EntityDescriptor(Name name, VyrType* base) : VyrType(std::move(name), nullptr, base, {}) {
      define("name", Name::_fwkType(), Pattern::constant, ReservedAttr::name);
      define("vyrHasAttrLogInterface", Builtin<bool>::_fwkType(), Pattern::frameworkHook,
             ReservedAttr::hasAttrLogInterface);
   }

   using VyrType::genericIf;
   Ptr<GenericIf> genericIf(String8 const& text, bool isConst) const override {
      return genericIf_(strepToValue<Ptr<T>>(text).get(), isConst);
   }
   Ptr<GenericIf> genericIf_(PtrInterface* object, bool isConst) const override {
      return new View<T, GenericIfEntity>(object, isConst);
   }

 private:
   void define(Name name, VyrType* type, AttrPattern const& pattern, AttributeId id) {
      auto const attr =
            type_Attr()->attrIs(std::move(name), type, nullptr, nullptr, pattern.flags, id);
      attr->introspectionFlagsIs(pattern.introspectionFlags);
      attributeQEnq(attr);
   }
};

template <class T>
VyrType* entityType(char const* fullName, VyrType* base) {
   return undeclaredTypeIs(new EntityDescriptor<T>(unqualified(fullName), base), fullName,
                           sizeof(T), TypeFlag::entity);
}

}  // namespace

VyrType* undeclaredTypeIs(VyrType* type, Name const& fullName, unsigned size,
                          VyrType::VyrTypeFlags flags) {
   type->referencesLeak();
   type->sizeIs(size);
   type->typeFlags() = flags.with(TypeFlag::genericIfSupport);
   type->typeFlagsDoEmbeddedWriteConstraints();
   VyrType::typeNodeIs(type, fullName);
   if (type->baseType()) type->baseType()->derivedTypeQEnq(type);
   return type;
}

template <>
VyrType* Builtin<bool>::_fwkType() {
   return valueType<bool, Builtin>("bool");
}
template <>
VyrType* Builtin<unsigned char>::_fwkType() {
   return valueType<unsigned char, Builtin>("U8");
}
template <>
VyrType* Builtin<unsigned short>::_fwkType() {
   return valueType<unsigned short, Builtin>("U16");
}
template <>
VyrType* Builtin<unsigned int>::_fwkType() {
   return valueType<unsigned int, Builtin>("U32");
}

VyrType* String8::_fwkType() { return valueType<String8>("Vyr::String8"); }
VyrType* Name::_fwkType() { return valueType<Name>("Vyr::Name"); }

VyrType* GenericIf::List::_fwkType() {
   static VyrType* const type = undeclaredTypeIs(new VyrType("List", nullptr, nullptr, {}),
                                                 "Vyr::GenericIf::List", sizeof(List), {});
   return type;
}

VyrType* PtrInterface::_fwkType() {
   static VyrType* const type = undeclaredTypeIs(new PtrInterfaceDescriptor, "Vyr::PtrInterface",
                                                 sizeof(PtrInterface), {});
   return type;
}

VyrType* Entity::_fwkType() {
   static VyrType* const type = entityType<Entity>("Vyr::Entity", PtrInterface::_fwkType());
   return type;
}

VyrType* Dir::_fwkType() {
   static VyrType* const type = entityType<Dir>("Vyr::Dir", Entity::_fwkType());
   return type;
}

VyrType const* PtrInterface::fwkType() const { return _fwkType(); }
VyrType const* Entity::fwkType() const { return _fwkType(); }
VyrType const* Dir::fwkType() const { return _fwkType(); }

namespace {

// So that typeNode() knows them all, and no two threads race to make one.
[[gnu::constructor]] void load() {
   for (auto const make :
        {Builtin<bool>::_fwkType, Builtin<unsigned char>::_fwkType,
         Builtin<unsigned short>::_fwkType, Builtin<unsigned int>::_fwkType, String8::_fwkType,
         Name::_fwkType, GenericIf::List::_fwkType, Dir::_fwkType}) {
      make();
   }
}

}  // namespace
}  // namespace Vyr
