// The settings of one SerDes lane of a PHY.
#pragma once

#include "kit/Entity.h"

namespace Inventory::PhyBcm {

// It has no name. A setter given the present value does nothing; otherwise it stores the value,
// steps the version and notifies.
class VYR_API SerdesConfig : public Vyr::Entity {
   KIT_ENTITY(SerdesConfig, Vyr::Entity)

   class NotifieeConst;
   class Notifiee;

   SerdesConfig() : Entity(Vyr::Name()) {}

   unsigned char serdesId() const { return read(serdesId_); }
   unsigned char txSerdesId() const { return read(txSerdesId_); }
   unsigned char rxSerdesId() const { return read(rxSerdesId_); }
   bool txPolarityInverted() const { return read(txPolarityInverted_); }
   bool rxPolarityInverted() const { return read(rxPolarityInverted_); }
   unsigned short preDriverCurrent() const { return read(preDriverCurrent_); }
   unsigned short driverCurrent() const { return read(driverCurrent_); }
   unsigned short preEmphasis() const { return read(preEmphasis_); }

   // These three throw RangeException for a value above 3, and then change nothing.
   void serdesIdIs(unsigned char value);
   void txSerdesIdIs(unsigned char value);
   void rxSerdesIdIs(unsigned char value);

   void txPolarityInvertedIs(bool value);
   void rxPolarityInvertedIs(bool value);
   void preDriverCurrentIs(unsigned short value);
   void driverCurrentIs(unsigned short value);
   void preEmphasisIs(unsigned short value);

 private:
   unsigned char serdesId_ = 0;
   unsigned char txSerdesId_ = 0;
   unsigned char rxSerdesId_ = 0;
   bool txPolarityInverted_ = false;
   bool rxPolarityInverted_ = false;
   unsigned short preDriverCurrent_ = 0;
   unsigned short driverCurrent_ = 0;
   unsigned short preEmphasis_ = 0;
};

class VYR_API SerdesConfig::NotifieeConst : public kit::NotifieeOf<SerdesConfig, Vyr::Entity> {
 public:
   virtual void onSerdesId() {}
   virtual void onTxSerdesId() {}
   virtual void onRxSerdesId() {}
   virtual void onTxPolarityInverted() {}
   virtual void onRxPolarityInverted() {}
   virtual void onPreDriverCurrent() {}
   virtual void onDriverCurrent() {}
   virtual void onPreEmphasis() {}
};

class VYR_API SerdesConfig::Notifiee : public SerdesConfig::NotifieeConst {};

}  // namespace Inventory::PhyBcm
