// Values, references and children: every mutator of every type, driven by the attribute lists.
#include "Recorder.h"

namespace Inventory::PhyBcm {
namespace {

template <class A>
auto sampleValue() {
   using Type = typename A::Type;
   if constexpr (kit::ReferenceAttribute<A>) {
      return Ptr<Type>(new Type("target"));
   } else if constexpr (std::is_enum_v<Type>) {
      return static_cast<Type>(9);  // no enumerator: setters do not check
   } else if constexpr (std::is_arithmetic_v<Type>) {
      return static_cast<Type>(3);
   } else {
      return Type("text");
   }
}

// The recorder's hook throws, so that it also hears the attribute's id.
template <class T>
class Attributes : public testing::Test {
 protected:
   Attributes() { recorder->inHook = throwSomething; }

   // Checks what has happened since the last check.
   template <class A>
   void expect(unsigned versionSteps, bool notified) {
      EXPECT_EQ(entity->version() - std::exchange(version, entity->version()), versionSteps);
      Heard const notification{A::name, "threw " + std::to_string(A::id)};
      EXPECT_EQ(recorder->heard(), notified ? notification : Heard());
   }

   template <class A>
   void checkSetter() {
      auto const value = sampleValue<A>();
      std::remove_const_t<decltype(value)> const initial{};
      auto const reads = entity->readCount();
      EXPECT_EQ(A::get(*entity), initial);
      EXPECT_EQ(entity->readCount(), reads + 1);

      for (auto const& each : {value, initial}) {
         A::is(*entity, each);
         expect<A>(1, true);
         EXPECT_EQ(A::get(*entity), each);
         A::is(*entity, each);
         expect<A>(0, false);
      }
   }

   template <class A, class... Key>
   auto checkChildIs(unsigned versionSteps, Key const&... key) {
      auto const child = A::is(*entity, key...);
      expect<A>(versionSteps, true);
      EXPECT_EQ(A::get(*entity), child);
      EXPECT_EQ(child->parent(), entity);
      EXPECT_EQ(child->parentAttrId(), A::id);
      EXPECT_EQ(A::is(*entity, key...), child);
      expect<A>(1, false);
      return child;
   }

   template <class A>
   void checkChild() {
      using Child = typename A::Type;
      Ptr<Child> child;
      if constexpr (std::is_same_v<Child, SerdesConfig>) {
         child = checkChildIs<A>(1);
      } else {
         auto const keys = std::pair(std::tuple(7U, 8U), std::tuple("a", "b"));
         auto const [first, second] = std::get<std::is_same_v<Child, XcvrController>>(keys);
         auto const replaced = checkChildIs<A>(1, first);
         child = checkChildIs<A>(2, second);
         EXPECT_EQ(replaced->parent(), nullptr);
      }

      EXPECT_EQ(A::del(*entity), child);
      expect<A>(1, true);
      EXPECT_EQ(child->parent(), nullptr);
      EXPECT_EQ(A::del(*entity), nullptr);
      expect<A>(0, false);
   }

   Ptr<T> const entity = kit::construct<T>({});
   Ptr<Recorder<T>> const recorder = record(entity);
   unsigned version = 0;
};

using Types = testing::Types<SerdesConfig, PhyBcm84328, PhyBcm10GBaseT>;
TYPED_TEST_SUITE(Attributes, Types);

TYPED_TEST(Attributes, StepTheVersionAndNotifyOnlyWhenTheyShould) {
   kit::All<TypeParam>::forEach([this]<class A>() {
      SCOPED_TRACE(A::name);
      EXPECT_EQ(this->entity->attributeString(A::id), A::name);
      EXPECT_EQ(A::handle, A::Owner::_fwkType()->attribute(A::id).get());
      if constexpr (kit::ChildAttribute<A>) {
         this->template checkChild<A>();
      } else if constexpr (!kit::CollectionAttribute<A>) {
         this->template checkSetter<A>();
      }
   });
   EXPECT_EQ(this->entity->attributeString(799), "799");
}

TEST(SerdesConfig, RefusesAnIdAboveThreeAndChangesNothing) {
   Ptr const config(new SerdesConfig);
   auto const recorder = record(config);
   for (auto const& row : {std::pair{&SerdesConfig::serdesIdIs, "serdesId"},
                           {&SerdesConfig::txSerdesIdIs, "txSerdesId"},
                           {&SerdesConfig::rxSerdesIdIs, "rxSerdesId"}}) {
      EXPECT_THAT([&] { (*config.*row.first)(4); },
                  ThrowsMessage<Vyr::RangeException>("SerdesConfig::" + std::string(row.second) +
                                                     " < 0 or > 3 not allowed"));
   }
   EXPECT_EQ(config->serdesId() + config->txSerdesId() + config->rxSerdesId(), 0);
   EXPECT_EQ(config->version(), 0U);
   EXPECT_THAT(recorder->heard(), IsEmpty());
}

TEST(Children, NewOnesKnowTheirPlaceButAreNotStored) {
   auto const phy = newPhy();
   auto const recorder = record(phy);
   std::pair<Ptr<Vyr::Entity>, Vyr::AttributeId> const rows[] = {
         {phy->newLineSideSerdesConfig(), 647}, {phy->newSystemSideSerdesConfig(), 648},
         {phy->newXcvrController("a"), 652},    {phy->newTxConnection(1), 653},
         {phy->newRxConnection(1), 654},        {phy->newXcvrTxConnection(1), 655},
         {phy->newXcvrRxConnection(1), 656}};
   for (auto const& [child, id] : rows) {
      EXPECT_EQ(child->parent(), phy);
      EXPECT_EQ(child->parentAttrId(), id);
      EXPECT_EQ(child->references(), 1U);
   }
   EXPECT_EQ(phy->version(), 0U);
   EXPECT_THAT(recorder->heard(), IsEmpty());
}

}  // namespace
}  // namespace Inventory::PhyBcm
