// The scopes of a schema declaration.
#include "Vyr/introspection/IntrospectionReactor.h"

#include "Vyr/core/Exception.h"

namespace Vyr {

Ptr<IntrospectionReactor> IntrospectionReactor::global() {
   static IntrospectionReactor* const reactor = [] {
      auto* created = new IntrospectionReactor;
      created->referencesLeak();
      return created;
   }();
   return reactor;
}

void IntrospectionReactor::openScope(Name const& name, VyrType const* type) {
   scopes_.push_back({scopes_.empty() ? name : Name(scopes_.back().path + "::" + name), type});
}

void IntrospectionReactor::handleNameSpace(char const* name) { openScope(name, nullptr); }

void IntrospectionReactor::handleType(Ptr<VyrType const> const& type,
                                      Ptr<VyrType const> const& base) {
   if (base != type->baseType()) throwInternalException(type->name() + " has another base type");
   openScope(type->name(), type.get());
   types_[scopes_.back().path] = type.get();
}

void IntrospectionReactor::handleScopeExit() {
   if (scopes_.empty() || inAttribute_) throwInternalException("no scope to leave");
   scopes_.pop_back();
}

void IntrospectionReactor::handleAttr(Ptr<VyrAttr> const& attr) {
   if (inAttribute_ || scopes_.empty() || scopes_.back().type != attr->owner()) {
      throwInternalException(attr->name() + " is declared outside its type");
   }
   inAttribute_ = true;
}

void IntrospectionReactor::handleAttrContextExit() {
   if (!std::exchange(inAttribute_, false)) throwInternalException("no attribute to leave");
}

Ptr<VyrAttr> IntrospectionReactor::defNoninstantiatingAttr(
      Ptr<VyrType> const& owner, Name name, Ptr<VyrType> const& valueType, Ptr<VyrType> const& key,
      VyrAttr::AttrFlags const& flags, VyrAttr::VyrAttrIntrospectionFlags introspectionFlags,
      AttributeId id) {
   VyrAttr& node = *owner->type_Attr();
   node.attrDel(name);
   Ptr<VyrAttr> attr = node.attrIs(std::move(name), valueType, nullptr, nullptr, flags, id);
   attr->keyTypeIs(key);
   attr->introspectionFlagsIs(introspectionFlags);
   owner->attributeQEnq(attr);
   handleAttr(attr);
   handleAttrContextExit();
   return attr;
}

void forcePointerAccessH(void const* /*memberPointer*/) {}

}  // namespace Vyr
