// Descriptors and string forms of the one-byte keys.
#include "Inventory/Keys.h"

#include "Vyr/introspection/VyrType.h"

namespace Hardware {
namespace {

Vyr::VyrType* keyType(char const* name, char const* fullName) {
   auto* type = new Vyr::VyrType(name, nullptr, nullptr, Vyr::VyrType::TypeFlag::passedByValue);
   type->referencesLeak();
   type->sizeIs(1);
   Vyr::VyrType::typeNodeIs(type, fullName);
   return type;
}

}  // namespace

Vyr::VyrType* SensorId::_fwkType() {
   static Vyr::VyrType* const type = keyType("SensorId", "Hardware::SensorId");
   return type;
}

Vyr::VyrType* Mdio::PortAddr::_fwkType() {
   static Vyr::VyrType* const type = keyType("PortAddr", "Hardware::Mdio::PortAddr");
   return type;
}

Vyr::String8 valueToStrep(SensorId const& id) { return Vyr::valueToStrep(id.value()); }
Vyr::String8 Mdio::valueToStrep(PortAddr const& address) {
   return Vyr::valueToStrep(address.value());
}

}  // namespace Hardware
