// Fills a directory with PHYs and watches it change.
#include <Ostrel/Ostrel.h>

#include <iostream>
#include <map>

using namespace Inventory::PhyBcm;

namespace {

// Reports the changes of one PHY.
struct PhyWatcher : PhyBcm::Notifiee {
   void onLane() override { report() << "lane is " << int{notifier()->lane()} << '\n'; }
   void onXcvrIrqPin() override { report() << "IRQ pin is " << notifier()->xcvrIrqPin() << '\n'; }

   std::ostream& report() const { return std::cout << notifier()->fullName().view() << ": "; }
};

// Keeps a PhyWatcher on each PHY of a directory.
struct DirWatcher : PhyBcmDir::Notifiee {
   void onPhy(Vyr::Name name) override {
      auto const phy = notifier()->phy(name);
      std::cout << name.view() << (phy ? " has come\n" : " has gone\n");
      if (!phy) {
         watchers.erase(name);
         return;
      }
      auto const& watcher = watchers[name] = new PhyWatcher;
      watcher->notifierIs(phy);
      watcher->isRegisteredNotifieeIs(true);
   }

   std::map<Vyr::Name, Vyr::Ptr<PhyWatcher>> watchers;
};

}  // namespace

int main() {
   auto const dir = phyBcmDirFactory("linecard1");
   Vyr::Ptr const watcher(new DirWatcher);
   watcher->notifierIs(dir);
   watcher->isRegisteredNotifieeIs(true);

   auto const phy = dir->phyIs("phy0", Hardware::Mdio::PortAddr(3));
   phy->laneIs(2);
   phy->laneIs(2);  // no change, so nobody is told
   phy->xcvrIrqPinIs(PhyBcm::intL);
   dir->phyIs("phy1", Hardware::Mdio::PortAddr(4))->laneIs(3);
   dir->phyDel("phy0");

   for (auto const& each : dir->phy()) std::cout << each->name().view() << " is left\n";
}
