// A client that uses the model's classes.
#include <Ostrel/Ostrel10GBaseT.h>

using namespace Inventory::PhyBcm;

struct Counter : PhyBcm10GBaseTDir::Notifiee {
   void onPhy(Vyr::Name /*name*/) override { ++calls; }
   int calls = 0;
};

int main() {
   auto const dir = phyBcm10GBaseTDirFactory("linecard1");
   Vyr::Ptr const counter(new Counter);
   counter->notifierIs(dir);
   counter->isRegisteredNotifieeIs(true);
   dir->phyIs("phy0", Hardware::Mdio::PortAddr(3));
   // Creating phy0 is the one change made, so onPhy must have run exactly once; the exit status
   // tells whether it did.
   return counter->calls == 1 ? 0 : 1;
}
