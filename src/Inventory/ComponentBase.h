// What every hardware component says of itself.
//
// Here and in every derived type: a setter given the present value does nothing; otherwise it
// stores the value, steps the version and calls the attribute's hook on each notifiee. It throws
// only what a notifiee's onNotificationException() throws.
#pragma once

#include "Vyr/core/Strep.h"
#include "kit/Entity.h"

namespace Inventory {

// Whether the system can do without a component. A peer may send values beyond these.
enum class VYR_API Requirement : int { unknown, optional, mandatory };

// Throws RangeException for a number that is no enumerator.
VYR_API Requirement RequirementInstance(unsigned int number);
VYR_API Vyr::String8 valueToStrep(Requirement const& value);
VYR_API Requirement sequenceToValue(Vyr::String8::IteratorConst& it,
                                    Vyr::String8::IteratorConst const& end, Requirement* /*type*/);

class VYR_API ComponentBase : public Vyr::Entity {
   KIT_ENTITY(ComponentBase, Vyr::Entity)

   class NotifieeConst;
   class Notifiee;

   explicit ComponentBase(Vyr::Name name) : Entity(std::move(name)) {}

   static Vyr::VyrType* _fwkType_Requirement();

   Vyr::String8 description() const { return read(description_); }
   Vyr::String8 modelName() const { return read(modelName_); }
   Vyr::String8 vendorType() const { return read(vendorType_); }
   Vyr::String8 hardwareRev() const { return read(hardwareRev_); }
   Vyr::String8 firmwareRev() const { return read(firmwareRev_); }
   Vyr::String8 serialNum() const { return read(serialNum_); }
   Vyr::String8 mfgName() const { return read(mfgName_); }
   Vyr::String8 mfgDate() const { return read(mfgDate_); }
   Vyr::String8 api() const { return read(api_); }
   Requirement requirement() const { return read(requirement_); }
   unsigned short uNum() const { return read(uNum_); }

   virtual void descriptionIs(Vyr::String8 const& value);
   virtual void modelNameIs(Vyr::String8 const& value);
   virtual void vendorTypeIs(Vyr::String8 const& value);
   virtual void hardwareRevIs(Vyr::String8 const& value);
   virtual void firmwareRevIs(Vyr::String8 const& value);
   virtual void serialNumIs(Vyr::String8 const& value);
   virtual void mfgNameIs(Vyr::String8 const& value);
   virtual void mfgDateIs(Vyr::String8 const& value);
   virtual void apiIs(Vyr::String8 const& value);
   virtual void requirementIs(Requirement value);
   virtual void uNumIs(unsigned short value);

 private:
   Vyr::String8 description_;
   Vyr::String8 modelName_;
   Vyr::String8 vendorType_;
   Vyr::String8 hardwareRev_;
   Vyr::String8 firmwareRev_;
   Vyr::String8 serialNum_;
   Vyr::String8 mfgName_;
   Vyr::String8 mfgDate_;
   Vyr::String8 api_;
   Requirement requirement_ = Requirement::unknown;
   unsigned short uNum_ = 0;
};

// An interface derived from this one attaches to any component, and hears the hooks of the levels
// that it shares with it.
class VYR_API ComponentBase::NotifieeConst : public kit::NotifieeOf<ComponentBase, Vyr::Entity> {
 public:
   virtual void onDescription() {}
   virtual void onModelName() {}
   virtual void onVendorType() {}
   virtual void onHardwareRev() {}
   virtual void onFirmwareRev() {}
   virtual void onSerialNum() {}
   virtual void onMfgName() {}
   virtual void onMfgDate() {}
   virtual void onApi() {}
   virtual void onRequirement() {}
   virtual void onUNum() {}
};

class VYR_API ComponentBase::Notifiee : public ComponentBase::NotifieeConst {};

}  // namespace Inventory
