// A type descriptor's generic-interface hooks, for the types that do not have them.
#include "Vyr/generic/Exceptions.h"
#include "Vyr/generic/GenericIf.h"

namespace Vyr {
namespace {

[[noreturn]] void refuse(VyrType const& type, char const* source) {
   throw TypeException("cannot make a generic " + type.fullName() + " from " + source);
}

}  // namespace

Ptr<GenericIf> VyrType::genericIf(void const*, bool) const { refuse(*this, "a datum"); }
Ptr<GenericIf> VyrType::genericIf(GenericIf const*, bool) const { refuse(*this, "arguments"); }
Ptr<GenericIf> VyrType::genericIf(String8 const&, bool) const { refuse(*this, "a text"); }
Ptr<GenericIf> VyrType::genericIf_(PtrInterface*, bool) const { refuse(*this, "an object"); }

Ptr<GenericIf> VyrType::genericIf(PtrInterface* object, bool isConst) {
   return object ? object->fwkType()->genericIf_(object, isConst) : nullptr;
}

Ptr<GenericIf> VyrType::genericIf(PtrInterface const* object, bool /*isConst*/) {
   return genericIf(const_cast<PtrInterface*>(object), true);
}

Ptr<GenericIf> VyrType::genericIf(char const* text, bool isConst) const {
   return genericIf(String8(text), isConst);
}

Ptr<GenericIf> VyrType::genericIf(std::nullptr_t, bool isConst) const {
   return genericIf(static_cast<void const*>(nullptr), isConst);
}

}  // namespace Vyr
