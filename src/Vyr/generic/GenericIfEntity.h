// What the generic interfaces of all counted objects, and of all entities, have in common.
#pragma once

#include "Vyr/generic/GenericIf.h"

namespace Vyr {

// Views its notifier, which it keeps alive, as an object of type(). A derived class lets
// notifierIs() store no other, so an object of another type leaves it viewing none.
class VYR_API GenericIfPtrInterface : public GenericIf {
 public:
   // Accepts type() and its bases. Null if no object is viewed.
   void* voidPtrIs(Ptr<VyrType const> const& type) const override;
   AttributeId attributeId(String8 name) const override;

   // A new view of the same object as its base type, const if this one is; null below PtrInterface.
   Ptr<GenericIf> baseGenericIf();
   Ptr<GenericIf const> baseGenericIf() const;

   // The type's name: only an entity has a text that leads back to it.
   String8 strRep() const override;

 protected:
   using GenericIf::GenericIf;

   PtrInterface* object() const { return const_cast<PtrInterface*>(vyrRawNotifier()); }
};

// Answers for `name` and `vyrHasAttrLogInterface`, which every entity has.
class VYR_API GenericIfEntity : public GenericIfPtrInterface {
 public:
   void* voidPtrIs(Ptr<VyrType const> const& type) const override;
   String8 attributeString(AttributeId id) const override;
   // Throws TypeException if no entity is viewed.
   Ptr<GenericIf> attributeOp(AttributeOp const& op, Ptr<GenericIf const> const& index,
                              Ptr<GenericIf> const& value) override;
   // The entity's path; see EntityStrep.h.
   String8 strRep() const override;

 protected:
   using GenericIfPtrInterface::GenericIfPtrInterface;

   // Null once the destruction of the entity viewed has begun: the levels of its type that are gone
   // could be asked for, and what the client kept of it would outlive it.
   Entity* entity() const {
      auto* const viewed = static_cast<Entity*>(object());
      return viewed && viewed->vyrIsDying() ? nullptr : viewed;
   }

   // What comes before any attribute operation.
   void checkUsableFor(AttributeOp const& op) const {
      if (op.modifies() && isConst()) throwConstException("attempting to modify a const instance");
      if (!entity()) throwTypeException(type()->name().c_str());
   }
};

}  // namespace Vyr
