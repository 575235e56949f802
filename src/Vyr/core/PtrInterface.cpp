// Disposal of counted objects.
#include "Vyr/core/PtrInterface.h"

#include "Vyr/core/Exception.h"
#include "Vyr/core/WeakPtr.h"

namespace Vyr {

bool VFPtrInterface::enableThreadSafePointers = false;

void PtrInterface::handleZeroRef() const noexcept {
   newRef();  // the disposal's own, so that no other can be the last
   ignoringExceptions([this] { const_cast<PtrInterface*>(this)->zeroReferencesIs(true); });
   if (dropRef() != 0) return;
   newRef();
   delete this;
}

void PtrInterface::clearWeakLinks() const noexcept {
   while (weakLinks_) weakLinks_->targetIs(nullptr);
}

}  // namespace Vyr
