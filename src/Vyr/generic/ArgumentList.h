// The constructor arguments of a child, an entry or a directory, matched by position.
//
//    Vyr::Ptr<Vyr::GenericIf> arguments(new Vyr::GenericIf::List_({name, portAddr}));
#pragma once

#include <initializer_list>
#include <vector>

#include "Vyr/generic/GenericIf.h"

namespace Vyr {

// It counts its elements, which may be null.
class VYR_API GenericIf::List : public std::vector<Ptr<GenericIf const>> {
 public:
   using vector::vector;

   static VyrType* _fwkType();
};

// A list as a generic value.
class VYR_API GenericIf::List_ : public GenericIf {
 public:
   explicit List_(List elements = {}) : GenericIf(false), elements_(std::move(elements)) {}
   explicit List_(std::initializer_list<Ptr<GenericIf const>> elements) : List_(List(elements)) {}

   VyrType const* type() const override;
   void* voidPtrIs(Ptr<VyrType const> const& type) const override;
   // Such as "('phy0', 3)". It is for people: no list is made from a text.
   String8 strRep() const override;
   using GenericIf::clone;
   Ptr<GenericIf> clone() override;

 private:
   mutable List elements_;
};

}  // namespace Vyr
