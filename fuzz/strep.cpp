// Feeds any text to the string forms of every value type, and to the paths of entities.
//
// A text is refused with the framework's exception, or else gives something whose own string form
// gives it again. Any text also survives the way there and back as a string and as an entity's
// name.
#include <Ostrel/Ostrel10GBaseT.h>
#include <Vyr/GenericIf.h>

#include <cstdlib>

namespace {

using namespace Inventory::PhyBcm;
using Hardware::Mdio::PortAddr;

void require(bool holds) {
   if (!holds) std::abort();
}

Vyr::Ptr<PhyBcm10GBaseTDir> populate() {
   auto const dir = phyBcm10GBaseTDirFactory("card");
   auto const phy = dir->phyIs("phy0", PortAddr(3));
   phy->lineSideSerdesConfigIs();
   phy->txConnectionIs(7);
   phy->tempSensorIs(Hardware::SensorId(1));
   phy->xcvrSlotIs(phy->xcvrControllerIs("qsfp"));
   dir->phyIs("", PortAddr(4));
   Vyr::Dir::root()->entryIs(dir);
   return dir;
}

void parse(Vyr::VyrType const& type, Vyr::String8 const& text) {
   Vyr::Ptr<Vyr::GenericIf> parsed;
   try {
      parsed = type.genericIf(text, true);
   } catch (Vyr::Exception const&) {
      return;
   }
   require(parsed->type() == &type);
   require(type.genericIf(parsed->strRep(), true)->strRep() == parsed->strRep());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
   static auto const dir = populate();
   Vyr::String8 const text(std::string_view(reinterpret_cast<char const*>(data), size));

   for (char const* const name :
        {"bool", "U8", "U16", "U32", "Vyr::String8", "Vyr::Name", "Hardware::SensorId",
         "Hardware::Mdio::PortAddr", "Inventory::Requirement", "Inventory::PhyBcm::PhyBcm::QsfpPin",
         "Vyr::Entity", "Vyr::Dir", "Inventory::PhyBcm::PhyBcm"}) {
      parse(*Vyr::VyrType::typeNode(name), text);
   }

   require(Vyr::strepToValue<Vyr::String8>(Vyr::valueToStrep(text)) == text);

   if (dir->phy(text)) return 0;
   auto const child = dir->phyIs(text, PortAddr(5))->lineSideSerdesConfigIs();
   auto const path = Vyr::VyrType::genericIf(child, true)->strRep();
   require(Vyr::strepToValue<Vyr::Ptr<SerdesConfig>>(path) == child);
   dir->phyDel(text);
   return 0;
}
