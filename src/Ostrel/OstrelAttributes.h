// The attribute lists of SerdesConfig and PhyBcm. Everything that works by attribute id or name
// (the schema, replication, the generic interface) is driven from them.
#pragma once

#include "Inventory/Attributes.h"
#include "Ostrel/Ostrel.h"
#include "Ostrel/PhyDirectoryAttributes.h"

// clang-format off
#define OSTREL_SERDES_CONFIG_ATTRIBUTES(X)                                       \
   X(258, serdesId,               SerdesId,               Value, unsigned char)  \
   X(259, txSerdesId,             TxSerdesId,             Value, unsigned char)  \
   X(260, rxSerdesId,             RxSerdesId,             Value, unsigned char)  \
   X(261, txPolarityInverted,     TxPolarityInverted,     Value, bool)           \
   X(262, rxPolarityInverted,     RxPolarityInverted,     Value, bool)           \
   X(263, preDriverCurrent,       PreDriverCurrent,       Value, unsigned short) \
   X(264, driverCurrent,          DriverCurrent,          Value, unsigned short) \
   X(265, preEmphasis,            PreEmphasis,            Value, unsigned short)

// Each row gives the id, the member name, its capitalised form as in onLane(), the kind and the
// type. A Value row goes with a plain setter such as laneIs(), a Child row with an Is/Del pair. An
// id identifies an attribute only together with its type: serdesId and a directory's phy are both
// 258.
#define OSTREL_PHY_BCM_ATTRIBUTES(X)                                                      \
   X(642, lane,                   Lane,                   Value, unsigned char)           \
   X(643, physicalLane,           PhysicalLane,           Value, unsigned char)           \
   X(644, phyPort,                PhyPort,                Value, unsigned char)           \
   X(645, phyChipId,              PhyChipId,              Value, unsigned char)           \
   X(646, fapId,                  FapId,                  Value, unsigned char)           \
   X(647, lineSideSerdesConfig,   LineSideSerdesConfig,   Child, SerdesConfig)            \
   X(648, systemSideSerdesConfig, SystemSideSerdesConfig, Child, SerdesConfig)            \
   X(649, xcvrResetPin,           XcvrResetPin,           Value, QsfpPin)                 \
   X(650, xcvrPresencePin,        XcvrPresencePin,        Value, QsfpPin)                 \
   X(651, xcvrIrqPin,             XcvrIrqPin,             Value, QsfpPin)                 \
   X(652, xcvrController,         XcvrController,         Child, XcvrController)          \
   X(653, txConnection,           TxConnection,           Child, Fru::ConnectionEndpoint) \
   X(654, rxConnection,           RxConnection,           Child, Fru::ConnectionEndpoint) \
   X(655, xcvrTxConnection,       XcvrTxConnection,       Child, Fru::ConnectionEndpoint) \
   X(656, xcvrRxConnection,       XcvrRxConnection,       Child, Fru::ConnectionEndpoint)
// clang-format on

namespace Inventory::PhyBcm {

// Declares this unit's schema, once, if the introspection reactor is active.
VYR_HIDDEN void vyrInitOstrel();

// The constructor list is empty because SerdesConfig() takes no arguments and hands Entity an
// empty name.
struct SerdesConfig::Attr : kit::Attributes {
   static Vyr::Name fullName() { return "Inventory::PhyBcm::SerdesConfig"; }
   static constexpr auto registration = vyrInitOstrel;
   using Constructor = kit::List<>;
   KIT_ATTRIBUTES(SerdesConfig, OSTREL_SERDES_CONFIG_ATTRIBUTES)
};

}  // namespace Inventory::PhyBcm

// A specialisation must be declared in a namespace that encloses kit, and before anything
// instantiates it. So the namespace is closed here and opened again for PhyBcm::Attr, which lists
// this type.
template <>
struct kit::Enumeration<Inventory::PhyBcm::PhyBcm::QsfpPin> {
   using Type = Inventory::PhyBcm::PhyBcm::QsfpPin;
   static constexpr char const* fullName = "Inventory::PhyBcm::PhyBcm::QsfpPin";
   static constexpr char const* label = "PhyBcm::QsfpPin";
   // In the order of the QsfpPin values, which run from 0 without a gap, so that an index equals
   // its value: modAbs is 2 in both. A new pin belongs at the end of both lists.
   static constexpr std::array enumerators = {"noPin", "gpio0", "modAbs", "intL"};
   static constexpr auto registration = Inventory::PhyBcm::vyrInitOstrel;
   static Vyr::VyrType* fwkType() { return Inventory::PhyBcm::PhyBcm::_fwkType_QsfpPin(); }
   // Stricter than the attribute itself, which can hold any number: 3 gives intL, but 4 throws
   // RangeException.
   static Type instance(unsigned number) {
      return Inventory::PhyBcm::PhyBcm::QsfpPinInstance(number);
   }
};

namespace Inventory::PhyBcm {

// The constructor arguments are those of PhyBase, since PhyBcm's constructor only passes its name
// and port address on. PhyBcm84328::Attr takes them from here in turn.
struct PhyBcm::Attr : kit::Attributes {
   // PhyDirectory appends "Dir" to this for its own name, here "Inventory::PhyBcm::PhyBcmDir".
   static Vyr::Name fullName() { return "Inventory::PhyBcm::PhyBcm"; }
   // The function's address, not a call. The directory of these PHYs copies it, and so shares
   // their schema unit.
   static constexpr auto registration = vyrInitOstrel;
   using Constructor = PhyBase::Attr::Constructor;
   using Enumerations = kit::List<kit::Enumeration<QsfpPin>>;
   // The setters and deleters of PhyBcm are virtual, unlike the setters of SerdesConfig, so a
   // subclass may override them.
   static constexpr bool virtualMutators = true;
   KIT_ATTRIBUTES(PhyBcm, OSTREL_PHY_BCM_ATTRIBUTES)
};

}  // namespace Inventory::PhyBcm
