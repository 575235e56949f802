// Iterators over a collection, through its owner's generic interface.
//
//    for (auto each = view->attributeIterator(id); each; ++each) print(each.key(), each.obj());
//
// An iterator keeps the owner and its present member alive. Members may come and go meanwhile: the
// next step goes to whatever then follows the present member's place.
#pragma once

#include "Vyr/generic/GenericIf.h"

namespace Vyr {

class VYR_API GenericIf::AttributeIteratorConst {
 public:
   // Owns `state`, which only `genericIf` understands.
   AttributeIteratorConst(Ptr<GenericIf const> genericIf, AttributeId id, void* state) noexcept
         : genericIf_(std::move(genericIf)), id_(id), state_(state) {}
   AttributeIteratorConst(AttributeIteratorConst const& other)
         : genericIf_(other.genericIf_),
           id_(other.id_),
           state_(other.state_ ? genericIf_->attributeIterator_iterClone(other) : nullptr) {}
   // Leaves `other` at the end.
   AttributeIteratorConst(AttributeIteratorConst&& other) noexcept
         : genericIf_(other.genericIf_),
           id_(other.id_),
           state_(std::exchange(other.state_, nullptr)) {}
   AttributeIteratorConst& operator=(AttributeIteratorConst other) noexcept {
      std::swap(genericIf_, other.genericIf_);
      std::swap(id_, other.id_);
      std::swap(state_, other.state_);
      return *this;
   }
   ~AttributeIteratorConst() {
      if (state_) genericIf_->attributeIterator_iterDel(*this);
   }

   Ptr<GenericIf const> const& genericIf() const { return genericIf_; }
   AttributeId attributeId() const { return id_; }
   void* state() const { return state_; }

   explicit operator bool() const { return state_ && genericIf_->attributeIterator_nonNull(*this); }
   // Both are null at the end. The key is always const.
   Ptr<GenericIf const> key() const {
      return state_ ? genericIf_->attributeIterator_iterKey(*this) : nullptr;
   }
   Ptr<GenericIf const> obj() const {
      return state_ ? genericIf_->attributeIterator_iterObj(*this) : nullptr;
   }
   // Does nothing at the end.
   AttributeIteratorConst& operator++() {
      if (state_) genericIf_->attributeIterator_iterInc(*this);
      return *this;
   }

 private:
   Ptr<GenericIf const> genericIf_;
   AttributeId id_;
   void* state_;
};

class VYR_API GenericIf::AttributeIterator : public AttributeIteratorConst {
 public:
   // Null at the end. It is const if the owner's interface is.
   Ptr<GenericIf> obj() const {
      return state() ? const_cast<GenericIf&>(*genericIf()).attributeIterator_iterObj(*this)
                     : nullptr;
   }
   AttributeIterator& operator++() {
      AttributeIteratorConst::operator++();
      return *this;
   }

 private:
   friend class GenericIf;

   explicit AttributeIterator(AttributeIteratorConst it) : AttributeIteratorConst(std::move(it)) {}
};

}  // namespace Vyr
