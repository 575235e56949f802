// The one-byte keys of the hardware: an MDIO port address and a sensor id.
#pragma once

#include <compare>
#include <cstdint>

#include "Vyr/core/Ptr.h"
#include "Vyr/core/Strep.h"

namespace Vyr::NboAttrLog {
class Out;
}

namespace Hardware {

// A byte that is not to be mixed up with other bytes. Its string form is its number.
template <class Key>
class VYR_API ByteKey {
 public:
   constexpr ByteKey() = default;
   constexpr ByteKey(unsigned char value) : value_(value) {}

   constexpr unsigned char value() const { return value_; }
   constexpr std::uint32_t hash() const { return value_; }

   friend constexpr bool operator==(Key a, Key b) { return a.value() == b.value(); }
   friend constexpr auto operator<=>(Key a, Key b) { return a.value() <=> b.value(); }

   // Throws RangeException unless a number from 0 to 255 comes next.
   friend Key sequenceToValue(Vyr::String8::IteratorConst& it,
                              Vyr::String8::IteratorConst const& end, Key* /*type*/) {
      return Vyr::sequenceToValue(it, end, static_cast<unsigned char*>(nullptr));
   }

 private:
   unsigned char value_ = 0;
};

class VYR_API SensorId : public ByteKey<SensorId> {
 public:
   using ByteKey::ByteKey;
   static Vyr::VyrType* _fwkType();
};

VYR_API Vyr::String8 valueToStrep(SensorId const& id);
VYR_API Vyr::Ptr<Vyr::NboAttrLog::Out> const& operator<<(Vyr::Ptr<Vyr::NboAttrLog::Out> const& out,
                                                         SensorId id);

namespace Mdio {

class VYR_API PortAddr : public ByteKey<PortAddr> {
 public:
   using ByteKey::ByteKey;
   static Vyr::VyrType* _fwkType();
};

VYR_API Vyr::String8 valueToStrep(PortAddr const& address);
VYR_API Vyr::Ptr<Vyr::NboAttrLog::Out> const& operator<<(Vyr::Ptr<Vyr::NboAttrLog::Out> const& out,
                                                         PortAddr address);

}  // namespace Mdio
}  // namespace Hardware
