// The call floor: the least that any observed setter can cost. It is measured as "callFloor/0",
// "callFloor/1" and "callFloor/8", for that many observers.
#pragma once

#include <vector>

namespace bench {

struct FloorObserver {
   virtual ~FloorObserver() = default;
   virtual void onValue() = 0;
};

struct FloorSubject {
   // Compares, stores, and makes one virtual call for each observer. It has a source file to
   // itself, where no observer is defined, so that it is neither inlined nor devirtualised.
   void valueIs(unsigned char newValue);

   unsigned char value = 0;
   std::vector<FloorObserver*> observers;
};

}  // namespace bench
