// Generic values and their string forms, entity paths among them.
#include <thread>

#include "Client.h"
#include "Vyr/generic/Value.h"

namespace Inventory::PhyBcm {
namespace {

using namespace std::string_view_literals;

// Makes generic values from text or data with a type's genericIf and turns them back into text
// with strRep. Tables cover forms that types accept and the messages for text they refuse; later
// tests copy values, try to modify them and let one outlive its thread. The same functions serve
// entities, whose text is a path from the root, so a directory has to be mounted before a path can
// lead to it.
constexpr char const* pin = "Inventory::PhyBcm::PhyBcm::QsfpPin";

Generic parse(char const* type, Vyr::String8 const& text) {
   return Vyr::VyrType::typeNode(type)->genericIf(text, false);
}

TEST(GenericValue, EveryTypeParsesItsOwnStringForm) {
   struct {
      char const *type, *text, *strRep;
   } const rows[] = {
         {"bool", "true", "true"},
         {"U8", "255", "255"},
         {"U16", "65535", "65535"},
         {"U32", "4294967295", "4294967295"},
         {"Vyr::String8", R"("it's\x00\\")", R"('it\'s\x00\\')"},
         {"Vyr::String8", "", "''"},
         {"Vyr::Name", "phy0", "'phy0'"},
         {"Hardware::SensorId", "7", "7"},
         {"Hardware::Mdio::PortAddr", "31", "31"},
         {"Inventory::Requirement", "optional", "'optional'"},
         {pin, "modAbs", "'modAbs'"},
   };
   for (auto const& [type, text, strRep] : rows) {
      EXPECT_EQ(parse(type, text)->type()->fullName(), type);
      EXPECT_EQ(parse(type, text)->strRep(), strRep);
      // What strRep writes is itself valid input and comes out unchanged: optional becomes
      // 'optional', which again gives 'optional'.
      EXPECT_EQ(parse(type, strRep)->strRep(), strRep);
   }
}

TEST(GenericValue, RefusesBadText) {
   // Columns count from zero and point to the first character left over: in 'gpio0'! the quoted
   // name fills 0 to 6, so the junk is at 7.
   struct {
      char const *type, *text, *message;
   } const rows[] = {
         {"U8", "256", "0 to 255"},
         {"U8", "-1", "0 to 255"},
         {"U8", "", "0 to 255"},
         {"U32", "99999999999999999999999", "0 to 4294967295"},
         {"U16", "12x", "junk at column 2 deserializing 12x"},
         {"bool", "1", "true or false"},
         {"Hardware::SensorId", "256", "0 to 255"},
         {"Vyr::Name", "'open", "closing quote"},
         {"Vyr::Name", "two words", "junk at column 3"},
         {pin, "GPIO0", "QsfpPin"},
         {pin, "'gpio0'!", "junk at column 7 deserializing 'gpio0'!"},
   };
   for (auto const& row : rows) {
      EXPECT_THAT([&] { parse(row.type, row.text); }, Raises<Vyr::RangeException>(row.message));
   }
}

TEST(GenericValue, APinIsACopyThatOnlyValIsChanges) {
   Vyr::VyrType const* const type = PhyBcm::_fwkType_QsfpPin();
   EXPECT_EQ(type->genericIf(nullptr, true)->strRep(), "'noPin'");
   EXPECT_EQ(valueOf(PhyBcm::QsfpPin{7})->strRep(), "'PhyBcm::QsfpPin(7)'");

   auto datum = PhyBcm::modAbs;
   Generic const value = type->genericIf(&datum, true);
   // The value has copied the enumerator, so this later assignment does not reach it and it still
   // reads modAbs.
   datum = PhyBcm::intL;
   Generic const copy = value->clone();
   // The copy is const and stays so, yet valIs changes it, while the original keeps its own
   // enumerator. The cast is unchecked and relies on the value being of this very type.
   static_cast<PhyBcm::QsfpPin_GenericIf_&>(*copy).valIs(PhyBcm::gpio0);
   EXPECT_TRUE(copy->isConst());
   EXPECT_EQ(copy->strRep(), "'gpio0'");
   EXPECT_EQ(value->attributeId("value"), 1);
   EXPECT_EQ(get(value, "value")->strRep(), "'modAbs'");
   EXPECT_FALSE(get(value, "value")->isConst());

   EXPECT_THAT([&] { value->voidPtrIs(Vyr::PtrInterface::_fwkType()); },
               Raises<Vyr::TypeException>("QsfpPin"));
   EXPECT_THAT([&] { value->attributeOp(Op(0, Op::opSet), nullptr, nullptr); },
               Raises<Vyr::UnknownAttrException>("QsfpPin"));
}

TEST(GenericValue, RefusesToBeModifiedInsteadOfFeigningSuccess) {
   // Not const, so the refusals below come from the type and not from a const view.
   Generic const value = PhyBcm::_fwkType_QsfpPin()->genericIf("gpio0", false);
   for (Op::OpId const op : {Op::opSet, Op::opDel, Op::OpId{0xff}}) {
      EXPECT_THAT([&] { run(value, op, "value", nullptr, valueOf(PhyBcm::intL)); },
                  Raises<Vyr::OpNotSupportedException>("QsfpPin"));
   }
   EXPECT_EQ(value->strRep(), "'gpio0'");
}

// It is the sanitizers that would see a thread's spare memory leak, or be used after its end.
TEST(GenericValue, MayOutliveItsThreadOrDieWithIt) {
   Generic survivor;
   std::thread([&] {
      // Destroyed as the thread ends, after the lambda has returned, whereas survivor gets its
      // value on this thread and is freed by the other.
      thread_local Generic late;
      late = byte(1);
      survivor = byte(2);
      EXPECT_EQ(byte(3)->strRep(), "3");
   }).join();
   EXPECT_EQ(survivor->strRep(), "2");
}

TEST(EntityPath, LeadsBackToTheEntityWhateverItsName) {
   // The sv suffix keeps the zero byte inside the fifth name, where a plain C string would end.
   // The name %2F must stay three characters and not turn into a slash.
   for (std::string_view const name : {"phy0"sv, ""sv, "%"sv, "a/b c"sv, "'\0\xff"sv, "%2F"sv}) {
      Vyr::Ptr const shelf(new Vyr::Dir(name));
      Mounted const mounted(shelf);
      auto const dir = phyBcm10GBaseTDirFactory(name);
      shelf->entryIs(dir);
      auto const phy = dir->phyIs(name, PortAddr(1));

      for (auto const& each : std::vector<Vyr::Ptr<Vyr::Entity>>{
                 Vyr::Dir::root(), shelf, dir, phy, phy->xcvrControllerIs(name),
                 phy->macConnectionIs(4), phy->tempSensorIs(SensorId(200))}) {
         Vyr::String8 const path = viewOf(each)->strRep();
         EXPECT_EQ(entityOf(each->fwkType()->genericIf(path, false)), each.get()) << path;
      }
   }
}

TEST(EntityPath, RefusesWhatNamesNoEntityOfTheType) {
   auto const dir = phyBcmDirFactory("card");
   Mounted const mounted(dir);
   // Puts an entity of another type in the slot, so that the path to it fails on the type and not
   // for want of an entity.
   dir->phyIs("p", PortAddr(1))->xcvrSlotIs(new Gpo("slot"));
   auto const asPhy = [](char const* text) { return PhyBcm::_fwkType()->genericIf(text, true); };

   for (char const* path :
        {"card/phy/p", "/card/phy", "/card/phy/q", "/card/phy/p/", "//card", "/card/phy/%7",
         "/card/phy/p/lane", "/card/phy/p/txConnection", "/card/phy/p/xcvrSlot", "/card/Phy/p"}) {
      EXPECT_THAT([&] { asPhy(path); }, Raises<Vyr::RangeException>(path));
   }
   // The path /card/phy/p takes columns 0 to 10, so the space is at 11. In the next check the
   // directory at /card has the wrong type, and that is reported ahead of the junk.
   EXPECT_THAT([&] { asPhy("/card/phy/p x"); }, Raises<Vyr::RangeException>("junk at column 11"));
   EXPECT_THAT([&] { asPhy("/card x"); }, Raises<Vyr::TypeException>("cannot convert /card"));
   // Empty text, quoted or not, gives a view with no entity, not an exception, and such a view
   // writes itself as ''.
   EXPECT_EQ(entityOf(asPhy("''")), nullptr);
   EXPECT_EQ(asPhy("")->strRep(), "''");
}

}  // namespace
}  // namespace Inventory::PhyBcm
