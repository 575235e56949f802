// Every attribute that the schema declares goes through the generic interface, and is then heard by
// the view's client and found at a replica.
#include <set>

#include "Client.h"
#include "support/Replication.h"

namespace Inventory::PhyBcm {
namespace {

using Vyr::VyrAttr;
using Vyr::VyrType;

// A value of the type, other than its default.
Generic sample(VyrType const& type) {
   if (type.typeFlags().has(VyrType::TypeFlag::enumeration)) {
      return type.genericIf(type.attributeQ().back()->name(), false);
   }
   // The text 3 parses as a number, a name or a string, but not as a bool. It also fits serdesId,
   // whose range ends at 3.
   return type.genericIf(&type == Vyr::Builtin<bool>::_fwkType() ? "true" : "3", false);
}

Generic argumentsFor(VyrAttr const& attr) {
   Vyr::GenericIf::List arguments;
   for (auto const& each : attr.constructorArgTypeQ()) {
      arguments.push_back(sample(*VyrType::typeNode(each)));
   }
   return new Vyr::GenericIf::List_(arguments);
}

// An entity's type and constructor arguments, or a value.
Vyr::String8 describe(Generic const& subject) {
   if (!subject) return "none";
   if (!subject->type()->isEntity()) return subject->strRep();
   Vyr::String8 text = subject->type()->fullName();
   // An entity and its replica are different objects, so they are compared by type and constructor
   // arguments: a PHY made from samples gives Inventory::PhyBcm::PhyBcm '3' 3.
   for (auto const& each : subject->type()->constructorArgNameQ()) {
      text = text + " " + get(subject, each)->strRep();
   }
   return text;
}

// Holds a writer and a reader link and walks the entities at both ends in step. A root is
// published by the writer and found at the reader by its name, once the links have settled. Then
// exercise goes through its attributes and calls itself for what an attribute owns or refers to,
// while that is still attached. The recursion ends at types that have no such attributes.
class Schema : public testing::Test {
 protected:
   // Takes a root of this type, and all that it can own, through every attribute.
   void exerciseRoot(VyrType const& type) {
      Generic const root = type.genericIf(list(named(type.name())), false);
      writer_->publish(entityOf(root));
      settle();
      exercise(root, viewOf(reader_->root(type.name())));
   }

   // The type in the pair is that of the view, not the one that declared the attribute, so an
   // inherited attribute is recorded under the derived type.
   std::set<std::pair<VyrType const*, Vyr::AttributeId>> exercised;

 private:
   void exercise(Generic const& view, Generic const& replica) {
      ASSERT_TRUE(replica);
      Listener client(view);
      for (auto const& attr : view->type()->attributeQ()) {
         SCOPED_TRACE(view->type()->name() + "::" + attr->name());
         // Recorded before the checks, so a failure in one of them is not reported again as an
         // attribute that was not reached.
         exercised.emplace(view->type(), attr->id());
         // The same sample serves as the child's constructor argument and as this key, so the key
         // finds the child that the arguments made.
         Generic const key = attr->isCollection() ? sample(*attr->keyType()) : nullptr;
         auto const read = [&](Generic const& end) {
            return run(end, Op::opGet, attr->name(), key);
         };
         auto const expectChangeTo = [&](Generic const& expected) {
            // For sensor 3 this gives tempSensor[3]; a name as key keeps its quotes, as in
            // phy['3'].
            auto const notice = attr->name() + (key ? "[" + key->strRep() + "]" : "");
            EXPECT_THAT(client.heard(), ElementsAre(notice.view()));
            settle();
            EXPECT_EQ(describe(read(view)), describe(expected));
            EXPECT_EQ(describe(read(replica)), describe(expected));
         };

         if (!attr->isWritable()) {
            EXPECT_EQ(describe(read(replica)), describe(read(view)));
            EXPECT_THROW(set(view, attr->name(), read(view)), Vyr::OpNotSupportedException);
         } else if (attr->isInstantiating()) {
            Generic const owned = set(view, attr->name(), argumentsFor(*attr));
            ASSERT_TRUE(owned);
            expectChangeTo(owned);
            exercise(owned, read(replica));
            EXPECT_EQ(entityOf(run(view, Op::opDel, attr->name(), key)), entityOf(owned));
            expectChangeTo(nullptr);
         } else if (attr->isEntityValued()) {
            // An attribute that takes any entity is given a Gpo, which can be made from a name
            // alone.
            bool const takesAny = attr->valueType() == Vyr::Entity::_fwkType();
            VyrType const& type = takesAny ? *Gpo::_fwkType() : *attr->valueType();
            Generic const target = type.genericIf(list(named("target")), false);
            EXPECT_EQ(set(view, attr->name(), target), nullptr);
            expectChangeTo(target);
            exercise(target, read(replica));
            set(view, attr->name(), nullptr);
            expectChangeTo(nullptr);
         } else {
            // The sample differs from the default, so a replica that did not receive it can be
            // told apart.
            Generic const value = sample(*attr->valueType());
            EXPECT_EQ(set(view, attr->name(), value), nullptr);
            expectChangeTo(value);
         }
      }
   }

   void settle() { support::settle(*writer_, *reader_); }

   Vyr::Ptr<Vyr::Link> const writer_ = Vyr::Link::create(Vyr::Link::Role::writer);
   Vyr::Ptr<Vyr::Link> const reader_ = Vyr::Link::create(Vyr::Link::Role::reader);
};

TEST_F(Schema, EveryAttributeOfEveryTypeIsSetHeardAndReplicated) {
   auto const& types = Vyr::IntrospectionReactor::global()->types();
   for (auto const& [name, type] : types) {
      if (name.view().ends_with("Dir")) exerciseRoot(*type);
   }

   // A type that nothing owns or refers to is the base of one that is.
   for (auto const& [name, type] : types) {
      if (!type->isEntity()) continue;
      for (auto const& attr : type->attributeQ()) {
         VyrType const* seenAs = type;
         // Follows the first derived type at each step and looks for the same id, which a derived
         // type keeps for what it inherits. The walk stops at a recorded pair, or at a type with
         // nothing derived from it, where the expectation fails.
         while (!exercised.contains({seenAs, attr->id()}) && !seenAs->derivedTypeQ().empty()) {
            seenAs = seenAs->derivedTypeQ().front().get();
         }
         EXPECT_TRUE(exercised.contains({seenAs, attr->id()})) << name << "::" << attr->name();
      }
   }
}

}  // namespace
}  // namespace Inventory::PhyBcm
