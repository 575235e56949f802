// The declared schema, as a client without compiled knowledge reads it. Peers and tools rely on
// these ids and flag words, so they are written out here.
#include <Vyr/introspection/IntrospectionReactor.h>

#include "Recorder.h"

namespace Inventory::PhyBcm {
namespace {

using Vyr::VyrType;

// The queues of names and types run in parallel, one pair per constructor parameter. Each pair
// starts with a blank, so the text can follow a name or an attribute's line directly; it is empty
// without parameters.
std::string arguments(auto const& descriptor) {
   std::string text;
   for (std::size_t i = 0; i < descriptor.constructorArgNameQ().size(); ++i) {
      text += Vyr::format(" (%s %s)", descriptor.constructorArgNameQ()[i].c_str(),
                          descriptor.constructorArgTypeQ().at(i).c_str())
                    .view();
   }
   return text;
}

// Writes id, name, type of the value, both flag words and the introspection flags, as in 642 lane
// U8 00222143 01000400 2. A keyed attribute gets a second line for its key, ending in a dash if
// there is no key attribute; constructor parameters come last.
std::string describe(Vyr::VyrAttr const& attr) {
   std::string text = Vyr::format("%d %s %s %08x %08x %x", attr.id(), attr.name().c_str(),
                                  attr.valueType()->name().c_str(), attr.flags().w0.word(),
                                  attr.flags().w1.word(), attr.introspectionFlags().word())
                            .c_str();
   if (attr.keyType()) {
      text += Vyr::format("\n   key %s %s %s\n  ", attr.keyName().c_str(),
                          attr.keyType()->fullName().c_str(),
                          attr.keyAttr() ? attr.keyAttr()->name().c_str() : "-")
                    .view();
   }
   return text + arguments(attr) + "\n";
}

std::string const hook = "154 vyrHasAttrLogInterface bool 00022001 00000400 8\n";

// Checks that the type starts with its base's attributes and the hook, and describes the rest.
std::string describeEntity(VyrType const& type) {
   std::string inherited;
   for (auto const& attr : type.baseType()->attributeQ()) {
      // A base such as PhyBcm lists the hook before its own attributes, a derived type after all
      // that it inherits. So the base's hook line is taken out here and added again at the end.
      if (describe(*attr) != hook) inherited += describe(*attr);
   }
   inherited += hook;
   std::string all;
   for (auto const& attr : type.attributeQ()) {
      EXPECT_EQ(attr->owner(), &type);
      EXPECT_EQ(type.type_Attr()->attr(attr->name()), attr);
      all += describe(*attr);
   }
   EXPECT_THAT(all, testing::StartsWith(inherited));
   // What remains after the inherited part is the type's own; the first line names the base and
   // the type's constructor parameters.
   return type.baseType()->name().c_str() + arguments(type) + "\n" + all.substr(inherited.size());
}

template <class T>
void expectEntity(std::string const& name, std::string const& description) {
   SCOPED_TRACE(name);
   VyrType const& type = *T::_fwkType();
   EXPECT_EQ(type.name(), name);
   // The descriptor must be one object whichever way it is reached: by T, by full name, through
   // the registry or from an instance.
   EXPECT_EQ(VyrType::typeNode("Inventory::PhyBcm::" + name), &type);
   EXPECT_EQ(Vyr::IntrospectionReactor::global()->types().at(type.fullName()), &type);
   EXPECT_EQ(kit::construct<T>({})->fwkType(), &type);
   EXPECT_EQ(type.size(), sizeof(T));
   EXPECT_TRUE(type.isEntity() && type.hasGenericIfSupport());
   EXPECT_EQ(describeEntity(type), description);
}

TEST(Schema, SerdesConfig) {
   expectEntity<SerdesConfig>("SerdesConfig", R"(Entity
258 serdesId U8 00220143 01000400 2
259 txSerdesId U8 00220143 01000400 2
260 rxSerdesId U8 00220143 01000400 2
261 txPolarityInverted bool 00220143 01000400 2
262 rxPolarityInverted bool 00220143 01000400 2
263 preDriverCurrent U16 00220143 01000400 2
264 driverCurrent U16 00220143 01000400 2
265 preEmphasis U16 00220143 01000400 2
)");
}

std::string const phyArguments = " (name Vyr::Name) (portAddr Hardware::Mdio::PortAddr)";

// Ids may repeat between siblings: the two types derived from PhyBcm both give interruptSticky
// 770, above PhyBcm's own 642 to 656. tempSensor's key has no attribute behind it, hence the dash.
TEST(Schema, Phys) {
   expectEntity<PhyBcm>("PhyBcm", "PhyBase" + phyArguments + R"(
642 lane U8 00222143 01000400 2
643 physicalLane U8 00222143 01000400 2
644 phyPort U8 00222143 01000400 2
645 phyChipId U8 00222143 01000400 2
646 fapId U8 00222143 01000400 2
647 lineSideSerdesConfig SerdesConfig 08222143 11000400 2
648 systemSideSerdesConfig SerdesConfig 08222143 11000400 2
649 xcvrResetPin QsfpPin 00222143 01000400 2
650 xcvrPresencePin QsfpPin 00222143 01000400 2
651 xcvrIrqPin QsfpPin 00222143 01000400 2
652 xcvrController XcvrController 08222143 11000400 2 (name Vyr::Name)
653 txConnection ConnectionEndpoint 08222143 11000400 2 (id U32)
654 rxConnection ConnectionEndpoint 08222143 11000400 2 (id U32)
655 xcvrTxConnection ConnectionEndpoint 08222143 11000400 2 (id U32)
656 xcvrRxConnection ConnectionEndpoint 08222143 11000400 2 (id U32)
)");
   expectEntity<PhyBcm84328>("PhyBcm84328", "PhyBcm" + phyArguments + R"(
770 interruptSticky RegisterGpo 08220143 01000400 2
)");
   expectEntity<PhyBcm10GBaseT>("PhyBcm10GBaseT", "PhyBcm" + phyArguments + R"(
770 interruptSticky RegisterGpo 08220143 01000400 2
771 tempSensor TempSensor 09a20143 11000400 22
   key sensorId Hardware::SensorId -
   (sensorId Hardware::SensorId)
)");
}

TEST(Schema, Directories) {
   // The directories differ just in the type of their members. Unlike a sensor, a PHY has its key
   // as an attribute, name.
   auto const holding = [](std::string const& phy) {
      return "Entity (name Vyr::Name)\n258 phy " + phy +
             " 09a20143 11000400 22\n   key name Vyr::Name name\n  " + phyArguments + "\n";
   };
   expectEntity<PhyBcmDir>("PhyBcmDir", holding("PhyBcm"));
   expectEntity<PhyBcm84328Dir>("PhyBcm84328Dir", holding("PhyBcm84328"));
   expectEntity<PhyBcm10GBaseTDir>("PhyBcm10GBaseTDir", holding("PhyBcm10GBaseT"));
}

TEST(Schema, QsfpPin) {
   VyrType const& type = *PhyBcm::_fwkType_QsfpPin();
   EXPECT_EQ(Vyr::IntrospectionReactor::global()->types().at("Inventory::PhyBcm::PhyBcm::QsfpPin"),
             &type);
   // The enumeration has no base type, so describeEntity, which reads the base's attributes,
   // cannot be used; describe does the work, with the enumerators as attributes and their values
   // as ids.
   EXPECT_EQ(type.baseType(), nullptr);
   EXPECT_EQ(type.size(), 4U);
   // Both bits of 0x11 must be set; the others are left open.
   EXPECT_EQ(type.typeFlags().word() & 0x11, 0x11U);
   EXPECT_TRUE(type.hasGenericIfSupport());

   std::string all;
   for (auto const& attr : type.attributeQ()) all += describe(*attr);
   EXPECT_EQ(all, R"(0 noPin QsfpPin 00020001 40200400 0
1 gpio0 QsfpPin 00020001 40200400 0
2 modAbs QsfpPin 00020001 40200400 0
3 intL QsfpPin 00020001 40200400 0
)");
}

}  // namespace
}  // namespace Inventory::PhyBcm
