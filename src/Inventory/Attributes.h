// The attribute lists of the inventory types.
#pragma once

#include "Inventory/PhyBase.h"
#include "kit/AttributeList.h"
#include "kit/Enumeration.h"

// clang-format off
#define INVENTORY_COMPONENT_BASE_ATTRIBUTES(X)                                 \
   X(258, description,         Description,         Value,     Vyr::String8)   \
   X(259, modelName,           ModelName,           Value,     Vyr::String8)   \
   X(260, vendorType,          VendorType,          Value,     Vyr::String8)   \
   X(261, hardwareRev,         HardwareRev,         Value,     Vyr::String8)   \
   X(262, firmwareRev,         FirmwareRev,         Value,     Vyr::String8)   \
   X(263, serialNum,           SerialNum,           Value,     Vyr::String8)   \
   X(264, mfgName,             MfgName,             Value,     Vyr::String8)   \
   X(265, mfgDate,             MfgDate,             Value,     Vyr::String8)   \
   X(266, api,                 Api,                 Value,     Vyr::String8)   \
   X(267, requirement,         Requirement,         Value,     Requirement)    \
   X(268, uNum,                UNum,                Value,     unsigned short)

// Id 386 belongs to portAddr, which stands outside the list because it has a getter but no
// mutator. Bus is unqualified and is looked up where the list is expanded, inside
// Mdio::Device::Attr.
#define INVENTORY_MDIO_DEVICE_ATTRIBUTES(X)                                    \
   X(387, upstreamBus,         UpstreamBus,         Reference, Bus)

// The ids of a PHY must not collide with those it has as a device and as a component: the three
// groups start at 258, 386 and 514, 128 apart, and end at 268, 387 and 521. The ids also appear in
// the records that links exchange, so renumbering one breaks the understanding with a peer that
// has the old number.
#define INVENTORY_PHY_BASE_ATTRIBUTES(X)                                                \
   X(514, port,                Port,                Reference, EthPort)                 \
   X(515, reset,               Reset,               Reference, Gpo)                     \
   X(516, interruptController, InterruptController, Reference, IntCtrl)                 \
   X(517, minBlobVersion,      MinBlobVersion,      Value,     Vyr::String8)            \
   X(518, xcvrSlot,            XcvrSlot,            Reference, Vyr::Entity)             \
   X(519, macConnection,       MacConnection,       Child,     Fru::ConnectionEndpoint) \
   X(520, ledName,             LedName,             Value,     Vyr::String8)            \
   X(521, phyConfigStatusName, PhyConfigStatusName, Value,     Vyr::String8)
// clang-format on

namespace Inventory {

// Declared ahead of the structs because two registration constants below take its address.
VYR_HIDDEN void vyrInitInventory();

// Common base of the Attr structs here, which inherit the registration function from it. The
// constant is a pointer to the function, so naming it calls nothing.
struct VYR_API InventoryAttributes : kit::Attributes {
   static constexpr auto registration = vyrInitInventory;
};

struct ComponentBase::Attr : InventoryAttributes {
   static Vyr::Name fullName() { return "Inventory::ComponentBase"; }
   static constexpr bool virtualMutators = true;
   // The list is passed by name without arguments, so the preprocessor leaves it unexpanded and
   // the receiving macro can apply it to an X of its own.
   KIT_ATTRIBUTES(ComponentBase, INVENTORY_COMPONENT_BASE_ATTRIBUTES)
};

struct Mdio::Device::Attr : InventoryAttributes {
   // Describes by hand an attribute that is fixed at construction, which is why it appears in both
   // Constructor and Constants below.
   struct portAddr {
      using Type = Hardware::Mdio::PortAddr;
      static constexpr Vyr::AttributeId id = 386;
      static constexpr char const* name = "portAddr";
      static constexpr char const* typeName = "Hardware::Mdio::PortAddr";
      // The member access finds the accessor of the device, not this struct of the same name.
      static Type get(Device const& device) { return device.portAddr(); }
   };

   static Vyr::Name fullName() { return "Inventory::Mdio::Device"; }
   using Constructor = kit::List<kit::NameArgument, portAddr>;
   using Constants = kit::List<portAddr>;
   static constexpr bool virtualMutators = true;
   KIT_ATTRIBUTES(Device, INVENTORY_MDIO_DEVICE_ATTRIBUTES)
};

// Takes the device's argument list, a name and then a port address, as in phyIs("phy0",
// PortAddr(3)). Mdio::Device::Attr must therefore be defined first.
struct PhyBase::Attr : InventoryAttributes {
   static Vyr::Name fullName() { return "Inventory::PhyBase"; }
   using Constructor = Mdio::Device::Attr::Constructor;
   static constexpr bool virtualMutators = true;
   KIT_ATTRIBUTES(PhyBase, INVENTORY_PHY_BASE_ATTRIBUTES)
};

struct TempSensor::Attr : InventoryAttributes {
   struct sensorId {
      using Type = Hardware::SensorId;
      // The same number as description in a component and id in a connection endpoint: an id has a
      // meaning only together with its type.
      static constexpr Vyr::AttributeId id = 258;
      static constexpr char const* name = "sensorId";
      static constexpr char const* typeName = "Hardware::SensorId";
      static Type get(TempSensor const& sensor) { return sensor.sensorId(); }
   };

   static Vyr::Name fullName() { return "Inventory::TempSensor"; }
   using Constructor = kit::List<sensorId>;
   using Constants = Constructor;
};

// This struct and the five after it add no attributes of their own, just the full name under which
// the type is known.
struct XcvrController::Attr : InventoryAttributes {
   static Vyr::Name fullName() { return "Inventory::XcvrController"; }
};
struct RegisterGpo::Attr : InventoryAttributes {
   static Vyr::Name fullName() { return "Inventory::RegisterGpo"; }
};
struct Gpo::Attr : InventoryAttributes {
   static Vyr::Name fullName() { return "Inventory::Gpo"; }
};
struct EthPort::Attr : InventoryAttributes {
   static Vyr::Name fullName() { return "Inventory::EthPort"; }
};
struct IntCtrl::Attr : InventoryAttributes {
   static Vyr::Name fullName() { return "Inventory::IntCtrl"; }
};
struct Mdio::Bus::Attr : InventoryAttributes {
   static Vyr::Name fullName() { return "Inventory::Mdio::Bus"; }
};

}  // namespace Inventory

// Stands outside namespace Inventory because a member of Fru::ConnectionEndpoint can be defined
// only in a namespace that encloses it; hence the qualified base.
struct Fru::ConnectionEndpoint::Attr : Inventory::InventoryAttributes {
   // Cannot be called id like the attribute itself, since a static data member may not share the
   // name of its class.
   struct endpointId {
      using Type = unsigned int;
      static constexpr Vyr::AttributeId id = 258;
      static constexpr char const* name = "id";
      // The framework's own name for the type, not the C++ spelling.
      static constexpr char const* typeName = "U32";
      static Type get(ConnectionEndpoint const& endpoint) { return endpoint.id(); }
   };

   static Vyr::Name fullName() { return "Fru::ConnectionEndpoint"; }
   using Constructor = kit::List<endpointId>;
   using Constants = Constructor;
};

// Has to be visible before anything uses the enumeration's traits, or the primary template would
// be instantiated instead.
template <>
struct kit::Enumeration<Inventory::Requirement> {
   using Type = Inventory::Requirement;
   static constexpr char const* fullName = "Inventory::Requirement";
   static constexpr char const* label = "Requirement";
   // The literals differ in length but decay to char const*, so the array deduces its type and its
   // size of 3. "unknown" is at index 0 and "mandatory" at index 2.
   static constexpr std::array enumerators = {"unknown", "optional", "mandatory"};
   static constexpr auto registration = Inventory::vyrInitInventory;
   static Vyr::VyrType* fwkType() { return Inventory::ComponentBase::_fwkType_Requirement(); }
   // Goes through a function rather than a cast, so RequirementInstance decides what becomes of a
   // number that has no enumerator.
   static Type instance(unsigned number) { return Inventory::RequirementInstance(number); }
};
