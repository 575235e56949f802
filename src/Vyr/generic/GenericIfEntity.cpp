// The lookups and attributes that the view of any entity answers.
#include "Vyr/generic/GenericIfEntity.h"

#include "Vyr/generic/EntityStrep.h"

namespace Vyr {

// Every type derives singly, so an object and its bases share one address.
void* GenericIfPtrInterface::voidPtrIs(Ptr<VyrType const> const& wanted) const {
   for (VyrType const* each = type(); each; each = each->baseType()) {
      if (wanted == each) return object();
   }
   throwTypeException(type()->name().c_str());
}

// A type whose schema was never declared has no attributes to find, but its base may have.
AttributeId GenericIfPtrInterface::attributeId(String8 name) const {
   Name const wanted(std::move(name));
   if (auto const attr = type()->type_Attr()->attr(wanted)) return attr->id();
   auto const base = baseGenericIf();
   return base ? base->attributeId(wanted) : GenericIf::attributeId(wanted);
}

Ptr<GenericIf> GenericIfPtrInterface::baseGenericIf() {
   VyrType const* const base = type()->baseType();
   return base ? base->genericIf_(object(), isConst()) : nullptr;
}

Ptr<GenericIf const> GenericIfPtrInterface::baseGenericIf() const {
   return const_cast<GenericIfPtrInterface*>(this)->baseGenericIf();
}

String8 GenericIfPtrInterface::strRep() const { return type()->fullName(); }

void* GenericIfEntity::voidPtrIs(Ptr<VyrType const> const& type) const {
   void* const viewed = GenericIfPtrInterface::voidPtrIs(type);
   return entity() ? viewed : nullptr;
}

String8 GenericIfEntity::attributeString(AttributeId id) const {
   if (entity()) return entity()->attributeString(id);
   Ptr<VyrAttr const> const attr = type()->attribute(id);
   return attr ? String8(attr->name()) : GenericIf::attributeString(id);
}

Ptr<GenericIf> GenericIfEntity::attributeOp(AttributeOp const& op,
                                            Ptr<GenericIf const> const& index,
                                            Ptr<GenericIf> const& value) {
   checkUsableFor(op);
   AttributeId const id = op.attributeId();
   if (id != ReservedAttr::name && id != ReservedAttr::hasAttrLogInterface) {
      return GenericIf::attributeOp(op, index, value);
   }
   if (index) throwBadIndexAttrException(attributeString(id).c_str());
   if (op.op() != AttributeOp::opGet) {
      throwOpNotSupportedException(attributeString(id).c_str(), op.op(), false);
   }

   entity()->vyrReadCountInc();
   if (id == ReservedAttr::name) {
      Name const name = entity()->name();
      return Name::_fwkType()->genericIf(&name, isConst());
   }
   bool const has = entity()->vyrHasAttrLogInterface();
   return Builtin<bool>::_fwkType()->genericIf(&has, isConst());
}

String8 GenericIfEntity::strRep() const { return valueToStrep(Ptr<Entity const>(entity())); }

}  // namespace Vyr
