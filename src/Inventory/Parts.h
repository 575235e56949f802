// The things that a PHY owns or refers to. They have an identity and no attributes of their own.
#pragma once

#include "Inventory/Keys.h"
#include "kit/Entity.h"

namespace Fru {

// One end of a connection between two components.
class VYR_API ConnectionEndpoint : public Vyr::Entity {
   KIT_ENTITY(ConnectionEndpoint, Vyr::Entity)

   explicit ConnectionEndpoint(unsigned int id) : Entity(Vyr::Name()), id_(id) {}

   unsigned int id() const { return read(id_); }

 private:
   unsigned int id_;
};

}  // namespace Fru

namespace Inventory {

// A temperature sensor. It is named after its id.
class VYR_API TempSensor : public Vyr::Entity {
   KIT_ENTITY(TempSensor, Vyr::Entity)

   explicit TempSensor(Hardware::SensorId id) : Entity(valueToStrep(id)), sensorId_(id) {}

   Hardware::SensorId sensorId() const { return read(sensorId_); }

   // For the collection that holds it.
   Hardware::SensorId fwkKey() const { return sensorId_; }
   TempSensor* fwkHmNext() const { return fwkHmNext_.get(); }
   void fwkHmNextIs(TempSensor* next) { relink(fwkHmNext_, next); }

 private:
   Hardware::SensorId sensorId_;
   Vyr::Ptr<TempSensor> fwkHmNext_;
};

// Each of the rest is made from a name.

// The controller of a transceiver.
class VYR_API XcvrController : public Vyr::Entity {
   KIT_ENTITY(XcvrController, Vyr::Entity)
   using Entity::Entity;
};

// A general-purpose output that lives in a register.
class VYR_API RegisterGpo : public Vyr::Entity {
   KIT_ENTITY(RegisterGpo, Vyr::Entity)
   using Entity::Entity;
};

// A general-purpose output.
class VYR_API Gpo : public Vyr::Entity {
   KIT_ENTITY(Gpo, Vyr::Entity)
   using Entity::Entity;
};

// An Ethernet port.
class VYR_API EthPort : public Vyr::Entity {
   KIT_ENTITY(EthPort, Vyr::Entity)
   using Entity::Entity;
};

// An interrupt controller.
class VYR_API IntCtrl : public Vyr::Entity {
   KIT_ENTITY(IntCtrl, Vyr::Entity)
   using Entity::Entity;
};

namespace Mdio {

// An MDIO bus.
class VYR_API Bus : public Vyr::Entity {
   KIT_ENTITY(Bus, Vyr::Entity)
   using Entity::Entity;
};

}  // namespace Mdio
}  // namespace Inventory
