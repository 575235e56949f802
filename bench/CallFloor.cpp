// The call floor's setter.
#include "CallFloor.h"

namespace bench {

void FloorSubject::valueIs(unsigned char newValue) {
   if (value == newValue) return;
   value = newValue;
   for (FloorObserver* each : observers) each->onValue();
}

}  // namespace bench
