// T::GenericIf_, the generic interface of an entity type, and the hooks by which T's descriptor
// makes it. The library that defines T says once:
//
//    template struct kit::GenericIfHooks<Fan>;
#pragma once

#include "kit/Descriptor.h"
#include "kit/genericif/Iteration.h"
#include "kit/genericif/Notices.h"
#include "kit/genericif/Operations.h"

namespace kit {
namespace generic {

template <class T>
using Layers = typename WithIteration<All<T>, typename WithNotices<T, NoticeCore<T>>::Type>::Type;

}  // namespace generic

// It keeps its entity alive; the entity knows only its relay. Both are active from the start.
template <class T>
class VYR_HIDDEN GenericIf final : public generic::Layers<T> {
 public:
   class GenericIf_Adapter_ final : public Relay<T, GenericIf> {
    public:
      using Relay<T, GenericIf>::Relay;

      static Vyr::Ptr<GenericIf_Adapter_> GenericIf_Adapter_Is(Vyr::Ptr<T> const& entity,
                                                               Vyr::Ptr<GenericIf> const& owner) {
         return new GenericIf_Adapter_(entity, owner);
      }
   };

   // `entity` may be null.
   GenericIf(Vyr::Ptr<T> const& entity, bool isConst) : generic::Layers<T>(isConst) {
      Vyr::Borrowed const self(this);
      this->relayIs(GenericIf_Adapter_::GenericIf_Adapter_Is(entity, this));
      this->notifierIs(entity);
   }

   // A view of a new T, which nothing else holds.
   static generic::Value genericIfListConstructor(generic::ConstValue const& arguments) {
      return generic::wrap(
            construct<T>(generic::unwrapArguments<T>(arguments.get(), shortName<T>().c_str())),
            false);
   }

   Vyr::VyrType const* type() const override { return T::_fwkType(); }

   // Inherited attributes are answered here too: a view of the base type would do just the same,
   // at the price of making it.
   generic::Value attributeOp(generic::Op const& op, generic::ConstValue const& index,
                              generic::Value const& value) override {
      this->checkUsableFor(op);
      auto const operate = generic::operationFor<T>(op.attributeId());
      if (!operate) return Vyr::GenericIfEntity::attributeOp(op, index, value);
      // This interface may be its last owner, and be released; or it may have none yet.
      Vyr::Borrowed const entity(obj());
      return operate(*entity.get(), {op.op(), index, value, this->isConst()});
   }

   using Vyr::GenericIf::clone;
   generic::Value clone() override { return new GenericIf(obj(), this->isConst()); }

   // Null if no entity is viewed.
   virtual T const* obj() const { return static_cast<T const*>(this->entity()); }
   virtual T* obj() { return static_cast<T*>(this->entity()); }
};

template <class T>
generic::Value GenericIfHooks<T>::fromObject(Vyr::PtrInterface* object, bool isConst) {
   return new GenericIf<T>(dynamic_cast<T*>(object), isConst);
}

template <class T>
generic::Value GenericIfHooks<T>::fromText(Vyr::String8 const& text, bool isConst) {
   return new GenericIf<T>(Vyr::strepToValue<Vyr::Ptr<T>>(text), isConst);
}

template <class T>
generic::Value GenericIfHooks<T>::fromArguments(Vyr::GenericIf const* arguments) {
   return GenericIf<T>::genericIfListConstructor(arguments);
}

}  // namespace kit
