// Generic values, and the descriptors that make them. For the library that defines a value type:
//
//    Vyr::VyrType* Speed::_fwkType() { return Vyr::valueType<Speed>("Fan::Speed"); }
//
// The type is copyable, has a default, and has a string form (Strep.h). `Handle::_fwkType()` gives
// its descriptor.
#pragma once

#include "Vyr/core/Strep.h"
#include "Vyr/generic/GenericIf.h"
#include "Vyr/generic/SpareBlock.h"

namespace Vyr {

// Holds a copy of one datum, which is also its only attribute.
template <class T, class Handle>
class VYR_HIDDEN GenericValue final : public GenericIf {
 public:
   static constexpr AttributeId valueId = 1;
   static constexpr char const* valueName = "value";

   GenericValue(T value, bool isConst) : GenericIf(isConst), value_(std::move(value)) {
      isRegisteredNotifieeIs(true);
   }

   static void* operator new(std::size_t /*size*/) { return SpareBlock<GenericValue>::take(); }
   static void operator delete(void* memory, std::size_t /*size*/) {
      SpareBlock<GenericValue>::give(memory);
   }

   VyrType const* type() const override { return Handle::_fwkType(); }

   void* voidPtrIs(Ptr<VyrType const> const& wanted) const override {
      if (wanted != type()) throwTypeException(type()->name().c_str());
      return &value_;
   }

   String8 attributeString(AttributeId id) const override {
      return id == valueId ? valueName : GenericIf::attributeString(id);
   }

   AttributeId attributeId(String8 name) const override {
      return name == valueName ? valueId : GenericIf::attributeId(std::move(name));
   }

   Ptr<GenericIf> attributeOp(AttributeOp const& op, Ptr<GenericIf const> const& /*index*/,
                              Ptr<GenericIf> const& /*value*/) override {
      if (op.attributeId() != valueId) throwUnknownAttrException(type()->name().c_str());
      if (op.modifies()) throwOpNotSupportedException(type()->name().c_str(), op.op(), false);
      return new GenericValue(value_, false);
   }

   String8 strRep() const override { return valueToStrep(value_); }

   using GenericIf::clone;
   Ptr<GenericIf> clone() override { return new GenericValue(value_, isConst()); }

   // Works on a const value too, and tells nobody.
   virtual void valIs(T value) { value_ = std::move(value); }

 private:
   // Nothing can revive a value, so there is nobody to ask first.
   void handleZeroRef() const noexcept override { delete this; }

   mutable T value_;
};

template <class T, class Handle>
class VYR_HIDDEN ValueDescriptor : public VyrType {
 public:
   explicit ValueDescriptor(Name const& fullName)
         : VyrType(unqualified(fullName), nullptr, nullptr, {}) {}

   using VyrType::genericIf;
   Ptr<GenericIf> genericIf(void const* datum, bool isConst) const override {
      return new GenericValue<T, Handle>(datum ? *static_cast<T const*>(datum) : T(), isConst);
   }
   Ptr<GenericIf> genericIf(String8 const& text, bool isConst) const override {
      return new GenericValue<T, Handle>(strepToValue<T>(text), isConst);
   }
};

// Completes the descriptor of a type that no schema declares, keeps it for good, and makes it known
// under its full name.
VYR_API VyrType* undeclaredTypeIs(VyrType* type, Name const& fullName, unsigned size,
                                  VyrType::VyrTypeFlags flags);

// The descriptor of a value type that no schema declares, made on first use.
template <class T, class Handle = T>
VYR_HIDDEN VyrType* valueType(char const* fullName) {
   static VyrType* const type = undeclaredTypeIs(new ValueDescriptor<T, Handle>(fullName), fullName,
                                                 sizeof(T), VyrType::TypeFlag::passedByValue);
   return type;
}

}  // namespace Vyr
