// Argument lists as generic values.
#include "Vyr/generic/ArgumentList.h"

namespace Vyr {

VyrType const* GenericIf::List_::type() const { return List::_fwkType(); }

void* GenericIf::List_::voidPtrIs(Ptr<VyrType const> const& type) const {
   // Only the list's own type object is accepted, compared by address. The caller gets the
   // elements themselves, not a copy.
   if (type != List::_fwkType()) throwTypeException("Vyr::GenericIf::List");
   return &elements_;
}

String8 GenericIf::List_::strRep() const {
   std::string text = "(";
   for (char const* separator = ""; auto const& each : elements_) {
      text += std::exchange(separator, ", ");
      text += each ? each->strRep().view() : "null";
   }
   return text + ")";
}

// Copies the list but not its elements: both lists then share ownership of the same values.
Ptr<GenericIf> GenericIf::List_::clone() { return new List_(elements_); }

}  // namespace Vyr
