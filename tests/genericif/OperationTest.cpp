// Attribute operations: what they return, what they count as a read, and what they refuse.
#include "Client.h"

namespace Inventory::PhyBcm {
namespace {

// Runs attribute operations on views by name and checks what comes back: a value, a child's view,
// null or an exception. The fixture builds a directory with one PHY, p at address 5, gives that a
// system-side serdes, and then makes the views; later members use earlier ones, so their order
// matters. An entity's readCount and version, taken before and after, show what an operation
// touched.
struct Operation : testing::Test {
   Vyr::Ptr<PhyBcm10GBaseTDir> const dir = phyBcm10GBaseTDirFactory("card");
   Vyr::Ptr<PhyBcm10GBaseT> const phy = dir->phyIs("p", PortAddr(5));
   Vyr::Ptr<SerdesConfig> const serdes = phy->systemSideSerdesConfigIs();
   Generic const dirView = viewOf(dir);
   Generic const phyView = viewOf(phy);
};

TEST_F(Operation, BadInputGetsItsExceptionAndChangesNothing) {
   using Vyr::BadIndexAttrException, Vyr::OpNotSupportedException, Vyr::TypeException,
         Vyr::UnknownArgException;
   Generic const none, addr = valueOf(PortAddr(5)), q = named("q");
   struct Row {
      Generic view;
      Op::OpId op;
      char const* attribute;
      Generic index, value;
      testing::Matcher<std::function<void()>> outcome;
   };
   // Constness is reported ahead of other faults: the first row also gives lane an index, and the
   // second sets the name, which a view that is not const refuses with another exception.
   auto const isConst = Raises<Vyr::ConstException>("attempting to modify a const instance");
   auto const noList = Raises<TypeException>("Vyr::GenericIf::List_");
   // The expected text names what was wrong, such as the attribute, the argument or the offending
   // type. In the last row the name p is taken by the fixture's PHY, so the new address 6 does not
   // help.
   Row const rows[] = {
         {viewOf(phy, true), Op::opSet, "lane", byte(1), byte(1), isConst},
         {viewOf(phy, true), Op::opSet, "name", none, q, isConst},
         {viewOf(dir, true), Op::opDel, "phy", named("p"), none, isConst},
         {phyView, Op::opGet, "lane", byte(1), none, Raises<BadIndexAttrException>("lane")},
         {phyView, Op::opCount, "fapId", none, none, Raises<OpNotSupportedException>("fapId")},
         {phyView, Op::opDel, "port", none, none, Raises<OpNotSupportedException>("port")},
         {phyView, Op::opSet, "portAddr", none, addr, Raises<OpNotSupportedException>("portAddr")},
         {phyView, Op::opSet, "name", none, q, Raises<OpNotSupportedException>("name")},
         {phyView, Op::opSet, "lane", none, none, Raises<TypeException>("lane")},
         {phyView, Op::opSet, "lane", none, valueOf(1U), Raises<TypeException>("U32")},
         {phyView, Op::opSet, "reset", none, dirView, Raises<TypeException>("PhyBcm10GBaseTDir")},
         {viewOf(serdes), Op::opSet, "serdesId", none, byte(4), Raises<Vyr::RangeException>("> 3")},

         {phyView, Op::opSet, "txConnection", none, none, noList},
         {phyView, Op::opSet, "txConnection", none, valueOf(1U), noList},
         {phyView, Op::opSet, "txConnection", none, list(), Raises<TypeException>(": id")},
         {phyView, Op::opSet, "xcvrController", none, list(none), Raises<TypeException>("name")},
         {phyView, Op::opSet, "lineSideSerdesConfig", none, list(q),
          Raises<UnknownArgException>("lineSideSerdesConfig")},

         {dirView, Op::OpId{4}, "phy", none, none, Raises<OpNotSupportedException>("phy")},
         {dirView, Op::opGet, "phy", none, none, Raises<TypeException>("name")},
         {dirView, Op::opDel, "phy", byte(1), none, Raises<TypeException>("U8")},
         {phyView, Op::opExists, "tempSensor", none, none, Raises<TypeException>("sensorId")},
         {dirView, Op::opSet, "phy", q, list(q, addr), Raises<BadIndexAttrException>("phy")},
         {dirView, Op::opSet, "phy", none, list(q), Raises<TypeException>("portAddr")},
         {dirView, Op::opSet, "phy", none, list(q, addr, q), Raises<UnknownArgException>("phy")},
         {dirView, Op::opSet, "phy", none, list(named("p"), valueOf(PortAddr(6))),
          Raises<Vyr::NameInUseException>("Reinstantiating")},
   };
   for (Row const& row : rows) {
      SCOPED_TRACE(testing::Message() << "row " << &row - rows);
      Vyr::Entity const& entity = *entityOf(row.view);
      // A refusal must leave both numbers alone: a new version would mean that something was
      // written, and a new readCount that a refused get was counted.
      auto const before = std::pair(entity.version(), entity.readCount());
      std::function<void()> const attempt = [&] {
         run(row.view, row.op, row.attribute, row.index, row.value);
      };
      EXPECT_THAT(attempt, row.outcome);
      EXPECT_EQ(std::pair(entity.version(), entity.readCount()), before);
   }
}

TEST_F(Operation, OnlyAGetCountsAsAReadAndOnce) {
   Generic const key = valueOf(SensorId(1));
   auto const reads = [&](Op::OpId op, char const* attribute, Generic index, Generic value) {
      auto const before = phy->readCount();
      run(phyView, op, attribute, index, value);
      return phy->readCount() - before;
   };
   for (char const* each :
        {"name", "portAddr", "uNum", "lane", "txConnection", "interruptSticky"}) {
      EXPECT_EQ(reads(Op::opGet, each, nullptr, nullptr), 1U) << each;
   }
   // Sensor 1 is not added until the set two lines on, so a get that finds nothing counts as a
   // read as well.
   EXPECT_EQ(reads(Op::opGet, "tempSensor", key, nullptr), 1U);
   EXPECT_EQ(reads(Op::opSet, "lane", nullptr, byte(1)), 0U);
   EXPECT_EQ(reads(Op::opSet, "tempSensor", nullptr, list(key)), 0U);
   // opDel comes last, so that the other three run while sensor 1 is still there.
   for (Op::OpId const op : {Op::opCount, Op::opVersion, Op::opExists, Op::opDel}) {
      EXPECT_EQ(reads(op, "tempSensor", key, nullptr), 0U) << op;
   }
}

TEST_F(Operation, AChildIsFoundReplacedAndHandedOver) {
   // The view in first keeps this child alive after id 8 has replaced it, so that its parent can
   // still be asked for and found null.
   Generic const first = set(phyView, "txConnection", list(valueOf(7U)));
   // Arguments equal to those of the present child return that child; a different id, such as 8,
   // puts a new one in its place.
   EXPECT_EQ(entityOf(set(phyView, "txConnection", list(valueOf(7U)))), entityOf(first));
   EXPECT_EQ(get(set(phyView, "txConnection", list(valueOf(8U))), "id")->strRep(), "8");
   EXPECT_EQ(entityOf(first)->parent(), nullptr);
   // The delete hands over the removed child, still readable through the returned view. A second
   // delete finds none and returns null, not an exception.
   EXPECT_EQ(get(run(phyView, Op::opDel, "txConnection"), "id")->strRep(), "8");
   EXPECT_EQ(run(phyView, Op::opDel, "txConnection"), nullptr);
}

TEST_F(Operation, ACollectionIsCountedAndSearched) {
   // Dereferences the result, so it suits count, version and exists, which give a value even for a
   // key that is not in the collection. Get and del return null for such a key and go through run
   // directly.
   auto const ask = [&](Op::OpId op, char const* name) {
      return run(dirView, op, "phy", named(name))->strRep();
   };
   auto const version = ask(Op::opVersion, "ignored");
   set(dirView, "phy", list(named("q"), valueOf(PortAddr(6))));
   EXPECT_NE(ask(Op::opVersion, "ignored"), version);
   EXPECT_EQ(ask(Op::opCount, "ignored"), "2");
   EXPECT_EQ(ask(Op::opExists, "q"), "true");
   EXPECT_EQ(ask(Op::opExists, "r"), "false");
   EXPECT_EQ(run(dirView, Op::opGet, "phy", named("r")), nullptr);
   EXPECT_EQ(run(dirView, Op::opDel, "phy", named("r")), nullptr);
}

TEST_F(Operation, WhatAConstViewHandsOutIsConst) {
   // A reference that is not set reads as null, and the loop dereferences what it reads.
   phy->xcvrSlotIs(new Vyr::Dir("slot"));
   for (bool const isConst : {false, true}) {
      Generic const member = run(viewOf(dir, isConst), Op::opGet, "phy", named("p"));
      for (char const* each : {"name", "lane", "systemSideSerdesConfig", "xcvrSlot"}) {
         EXPECT_EQ(get(member, each)->isConst(), isConst) << each;
      }
   }
   EXPECT_EQ(get(phyView, "xcvrSlot")->type(), Vyr::Dir::_fwkType());
   EXPECT_EQ(get(get(phyView, "xcvrSlot"), "vyrHasAttrLogInterface")->strRep(), "false");
}

TEST(ListConstructor, MakesADirectoryFromItsNameAlone) {
   Vyr::VyrType const& type = *PhyBcm84328Dir::_fwkType();
   // Owns the list during the call, which takes a bare pointer. The flag true does not make the
   // new directory's view const, as the check below shows.
   Vyr::Ptr const arguments(new Vyr::GenericIf::List_({named("d1")}));
   Generic const made = type.genericIf(arguments.get(), true);
   EXPECT_EQ(made->type(), &type);
   EXPECT_FALSE(made->isConst());
   EXPECT_EQ(entityOf(made)->name(), "d1");

   // Too few arguments, something that is not a list, and too many: the first two are type errors,
   // the surplus has an exception of its own.
   EXPECT_THAT([&] { type.genericIf(list(), false); }, Raises<Vyr::TypeException>("name"));
   EXPECT_THAT([&] { type.genericIf(named("d1"), false); }, Raises<Vyr::TypeException>("List_"));
   EXPECT_THAT([&] { type.genericIf(list(named("d1"), named("d2")), false); },
               Raises<Vyr::UnknownArgException>("PhyBcm84328Dir"));
   EXPECT_THROW(SerdesConfig::_fwkType()->genericIf(list(), false), Vyr::TypeException);
}

}  // namespace
}  // namespace Inventory::PhyBcm
