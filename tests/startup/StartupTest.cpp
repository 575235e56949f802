// Loading the library into a process whose introspection reactor is active, inactive, or turns
// active meanwhile. This program is not linked to libOstrel: each load has a process of its own.
#include <Inventory/PhyBase.h>
#include <Vyr/Link.h>
#include <Vyr/introspection/IntrospectionReactor.h>
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "Ostrel/Ostrel10GBaseTAttributes.h"
#include "Ostrel/Ostrel84328Attributes.h"
#include "support/Wire.h"

namespace {

// The reactor turns active when this has counted down to 0.
int allocationsToActivation = 0;

}  // namespace

// Out of line, or the compiler takes `new` and free() for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
   if (allocationsToActivation > 0 && --allocationsToActivation == 0) {
      Vyr::IntrospectionReactor::global()->activeIs(true);
   }
   return std::malloc(size);
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

using namespace Inventory::PhyBcm;
using Vyr::VyrType;

// The last attribute in the list of T's own: read when this is compiled, not from the library.
template <class T>
constexpr char const* lastOf = kit::Own<T>::template At<kit::Own<T>::size - 1>::name;

// Each unit's types, with the last attribute that each declares.
std::vector<std::pair<std::string, char const*>> const units[] = {
      {{"PhyBcm::QsfpPin", kit::Enumeration<PhyBcm::QsfpPin>::enumerators.back()},
       {"SerdesConfig", lastOf<SerdesConfig>},
       {"PhyBcm", lastOf<PhyBcm>},
       {"PhyBcmDir", lastOf<PhyBcmDir>}},
      {{"PhyBcm84328", lastOf<PhyBcm84328>}, {"PhyBcm84328Dir", lastOf<PhyBcm84328Dir>}},
      {{"PhyBcm10GBaseT", lastOf<PhyBcm10GBaseT>},
       {"PhyBcm10GBaseTDir", lastOf<PhyBcm10GBaseTDir>}}};

// Checks what must hold of a type after any load, and says whether it was declared.
bool checkType(std::string const& name, char const* lastAttribute) {
   SCOPED_TRACE(name);
   VyrType const* const type = VyrType::typeNode("Inventory::PhyBcm::" + name);
   if (!type) {
      ADD_FAILURE() << "no descriptor";
      return false;
   }
   if (VyrType const* const base = type->baseType()) {
      EXPECT_EQ(std::count(base->derivedTypeQ().begin(), base->derivedTypeQ().end(), type), 1);
   }
   if (name.ends_with("Dir")) {
      EXPECT_EQ(type->newEntity("dir", nullptr)->fwkType(), type);  // too late to declare anything
   }

   bool const declared = Vyr::IntrospectionReactor::global()->types().contains(type->fullName());
   EXPECT_EQ(type->hasGenericIfSupport(), declared);
   EXPECT_STREQ(type->attributeQ().empty() ? nullptr : type->attributeQ().back()->name().c_str(),
                declared ? lastAttribute : nullptr);
   EXPECT_LE(type->constructorArgNameQ().size(), 2U) << "declared twice";
   return declared;
}

// Replication needs no schema, not even to announce a reference's target through its parent.
void checkReplication() {
   using namespace support;
   auto const fed = Vyr::Link::create(Vyr::Link::Role::reader);
   fed->receive(asSpan(orphan("Inventory::PhyBcm::PhyBcmDir", text("d"), 3) +
                       record(3, 258, text("a") + u8(1) + id(5)) +
                       orphan("Inventory::PhyBase", text("p") + u8(1), 7) + record(7, 518, id(5)) +
                       record(7, 135, u32(1))));
   auto const writer = Vyr::Link::create(Vyr::Link::Role::writer);
   auto const reader = Vyr::Link::create(Vyr::Link::Role::reader);
   writer->publish(fed->root("p"));
   reader->receive(writer->outgoing());
   EXPECT_EQ(Vyr::dynamicCast<Inventory::PhyBase>(reader->root("p"))->xcvrSlot()->fullName(),
             "d/phy/a");
}

// Returns how many units were declared: they must be the last ones, and whole.
int loadAndCheck(int inactiveAllocations) {
   auto const reactor = Vyr::IntrospectionReactor::global();
   EXPECT_FALSE(Inventory::PhyBase::_fwkType()->attributeQ().empty());
   if (inactiveAllocations > 0) reactor->activeIs(false);
   allocationsToActivation = inactiveAllocations;
   EXPECT_TRUE(dlopen(OSTREL_LIBRARY, RTLD_NOW)) << dlerror();
   reactor->activeIs(true);
   checkReplication();

   int declaredUnits = 0;
   for (auto const& unit : units) {
      std::size_t declared = 0;
      for (auto const& [name, lastAttribute] : unit) declared += checkType(name, lastAttribute);
      if (declared == 0 && declaredUnits == 0) continue;
      EXPECT_EQ(declared, unit.size());
      ++declaredUnits;
   }
   EXPECT_EQ(reactor->openScopes(), 0U);
   return declaredUnits;
}

// Exit statuses, well away from those of a crash or a sanitizer.
constexpr int success = 50;  // plus the number of units
constexpr int failed = 99;

int unitsDeclaredInNewProcess(int inactiveAllocations) {
   std::fflush(nullptr);
   pid_t const child = fork();
   if (child == 0) {
      int const declared = loadAndCheck(inactiveAllocations);
      std::fflush(nullptr);
      _exit(testing::Test::HasFailure() ? failed : success + declared);
   }
   int status = 0;
   bool const exited = waitpid(child, &status, 0) == child && WIFEXITED(status);
   return exited ? WEXITSTATUS(status) - success : failed;
}

TEST(Startup, DeclaresEverythingToAnActiveReactor) { EXPECT_EQ(unitsDeclaredInNewProcess(0), 3); }

TEST(Startup, NamesTheTypesButDeclaresNothingToAnInactiveReactor) {
   EXPECT_EQ(unitsDeclaredInNewProcess(INT_MAX), 0);
}

TEST(Startup, DeclaresEachUnitThatHasNotFinishedLoadingWhenTheReactorTurnsActive) {
   std::vector<int> outcomes;
   for (int allocations = 1; outcomes.empty() || outcomes.back() > 0; ++allocations) {
      int const declared = unitsDeclaredInNewProcess(allocations);
      ASSERT_THAT(declared, testing::AnyOf(0, 1, 2, 3)) << "at allocation " << allocations;
      if (outcomes.empty() || outcomes.back() != declared) outcomes.push_back(declared);
   }
   EXPECT_THAT(outcomes, testing::ElementsAre(3, 2, 1, 0));
}

}  // namespace
