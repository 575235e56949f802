// The cost of reading and writing a one-byte attribute through the generic interface. Each figure
// includes making the generic value and releasing it.
#include <Ostrel/Ostrel.h>
#include <Vyr/GenericIf.h>

#include "Targets.h"

namespace bench {
namespace {

using Inventory::PhyBcm::PhyBcm;
using Op = Vyr::GenericIf::AttributeOp;

// The PHY's one observer is the view itself, which passes each change on to its client.
struct Subject {
   // The member initialisers have run by now, so `view` exists and `notices` is zero. The callback
   // keeps a raw `this`, so a Subject must stay where it was built.
   Subject() {
      view->callbackIs([this](Vyr::AttributeId, auto const&) { ++notices; });
   }

   Vyr::Ptr<PhyBcm> const phy = new PhyBcm("phy0", Hardware::Mdio::PortAddr(3));
   Vyr::Ptr<Vyr::GenericIf> const view = Vyr::VyrType::genericIf(phy, false);
   Vyr::Ptr<Vyr::VyrType const> const byte = Vyr::Builtin<unsigned char>::_fwkType();
   Vyr::String8 const name = "lane";
   // Looked up once, outside the timed loops, so that byId pays for no lookup. The initialiser
   // uses `view` and `name`, which must stay declared above it.
   Vyr::AttributeId const id = view->attributeId(name);
   benchmark::IterationCount notices = 0;
};

Vyr::AttributeId byId(Subject const& subject) { return subject.id; }
Vyr::AttributeId byName(Subject const& subject) { return subject.view->attributeId(subject.name); }

template <auto find>
void genericGet(benchmark::State& state) {
   Subject subject;
   // With a lane of 1 each read adds 1, so `sum` must end equal to the number of iterations.
   subject.phy->laneIs(1);
   benchmark::IterationCount sum = 0;
   for (auto _ : state) {
      auto const value = subject.view->attributeOp(Op(find(subject), Op::opGet), nullptr, nullptr);
      // The pointer is read at once, while `value` still holds what it points to.
      sum += *static_cast<unsigned char const*>(value->voidPtrIs(subject.byte));
   }
   if (sum != state.iterations()) state.SkipWithError("a read was wrong");
}
BENCHMARK(genericGet<byId>);
BENCHMARK(genericGet<byName>);

template <auto find>
void genericSet(benchmark::State& state) {
   Subject subject;
   unsigned char lane = 0;
   for (auto _ : state) {
      // The increment comes first and wraps from 255 to 0, so each write differs from the one
      // before it and owes the client one notice.
      subject.view->attributeOp(Op(find(subject), Op::opSet), nullptr,
                                subject.byte->genericIf(&++lane, false));
   }
   if (subject.notices != state.iterations()) state.SkipWithError("the client missed a change");
}
BENCHMARK(genericSet<byId>);
BENCHMARK(genericSet<byName>);

// These names must match the registered ones to the letter, template argument included: an unknown
// name yields NaN, not an error.
Target const targets[] = {
      {"generic get by id", 10, "call floors", ratio("genericGet<byId>", "callFloor/1")},
      {"generic set by id", 10, "call floors", ratio("genericSet<byId>", "callFloor/1")},
      {"generic get by name", 16, "call floors", ratio("genericGet<byName>", "callFloor/1")},
      {"generic set by name", 16, "call floors", ratio("genericSet<byName>", "callFloor/1")},
};

}  // namespace
}  // namespace bench
