// The descriptors of the framework's own types.
#include "Vyr/introspection/VyrType.h"

namespace Vyr {
namespace {

VyrType* immortal(VyrType* type, Name const& fullName, unsigned size) {
   type->referencesLeak();
   type->sizeIs(size);
   VyrType::typeNodeIs(type, fullName);
   if (type->baseType()) type->baseType()->derivedTypeQEnq(type);
   return type;
}

template <class T>
VyrType* valueType(char const* name, char const* fullName) {
   static VyrType* const type =
         immortal(new VyrType(name, nullptr, nullptr, VyrType::TypeFlag::passedByValue), fullName,
                  sizeof(T));
   return type;
}

void define(VyrType& owner, Name name, VyrType* type, AttrPattern const& pattern, AttributeId id) {
   auto const attr =
         owner.type_Attr()->attrIs(std::move(name), type, nullptr, nullptr, pattern.flags, id);
   attr->introspectionFlagsIs(pattern.introspectionFlags);
   owner.attributeQEnq(attr);
}

}  // namespace

template <>
VyrType* Builtin<bool>::_fwkType() {
   return valueType<bool>("bool", "bool");
}
template <>
VyrType* Builtin<unsigned char>::_fwkType() {
   return valueType<unsigned char>("U8", "U8");
}
template <>
VyrType* Builtin<unsigned short>::_fwkType() {
   return valueType<unsigned short>("U16", "U16");
}
template <>
VyrType* Builtin<unsigned int>::_fwkType() {
   return valueType<unsigned int>("U32", "U32");
}

VyrType* String8::_fwkType() { return valueType<String8>("String8", "Vyr::String8"); }
VyrType* Name::_fwkType() { return valueType<Name>("Name", "Vyr::Name"); }

VyrType* PtrInterface::_fwkType() {
   static VyrType* const type = immortal(new VyrType("PtrInterface", nullptr, nullptr, {}),
                                         "Vyr::PtrInterface", sizeof(PtrInterface));
   return type;
}

VyrType* Entity::_fwkType() {
   static VyrType* const type = [] {
      auto* made =
            new VyrType("Entity", nullptr, PtrInterface::_fwkType(), VyrType::TypeFlag::entity);
      define(*made, "name", Name::_fwkType(), Pattern::constant, ReservedAttr::name);
      define(*made, "vyrHasAttrLogInterface", Builtin<bool>::_fwkType(), Pattern::frameworkHook,
             ReservedAttr::hasAttrLogInterface);
      return immortal(made, "Vyr::Entity", sizeof(Entity));
   }();
   return type;
}

VyrType const* PtrInterface::fwkType() const { return _fwkType(); }
VyrType const* Entity::fwkType() const { return _fwkType(); }

}  // namespace Vyr
