// Descriptors, string forms and log encodings of the one-byte keys.
#include "Inventory/Keys.h"

#include "Vyr/attrlog/Out.h"
#include "Vyr/generic/Value.h"

namespace Hardware {

Vyr::VyrType* SensorId::_fwkType() { return Vyr::valueType<SensorId>("Hardware::SensorId"); }

Vyr::VyrType* Mdio::PortAddr::_fwkType() {
   return Vyr::valueType<PortAddr>("Hardware::Mdio::PortAddr");
}

Vyr::String8 valueToStrep(SensorId const& id) { return Vyr::valueToStrep(id.value()); }
Vyr::String8 Mdio::valueToStrep(PortAddr const& address) {
   return Vyr::valueToStrep(address.value());
}

namespace {

// So that typeNode() knows them, even if no schema is declared.
[[gnu::constructor]] void load() {
   SensorId::_fwkType();
   Mdio::PortAddr::_fwkType();
}

}  // namespace
using LogOut = Vyr::Ptr<Vyr::NboAttrLog::Out>;

LogOut const& operator<<(LogOut const& out, SensorId id) { return out << id.value(); }
LogOut const& Mdio::operator<<(LogOut const& out, PortAddr address) {
   return out << address.value();
}

}  // namespace Hardware
