// Feeds Link::receive on a link that has live entities.
//
// The first byte chooses the link. The rest is a script, whose steps are mostly records that are
// well framed and roughly the right shape, since raw bytes would rarely get past the framing.
#include <Vyr/attrlog/EntityAdapter.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <set>

#include "support/Observers.h"
#include "support/Replication.h"
#include "support/Wire.h"

namespace {

using namespace Inventory::PhyBcm;
using namespace support;
using Role = Vyr::Link::Role;

constexpr int attributes[] = {135, 136, 137, 138, 139, 144, 258, 259, 261, 263, 267, 268, 387,
                              514, 517, 518, 519, 642, 647, 648, 649, 652, 653, 770, 771, 900};
constexpr char const* types[] = {"Inventory::PhyBcm::PhyBcmDir",
                                 "Inventory::PhyBcm::PhyBcm84328Dir",
                                 "Inventory::PhyBcm::PhyBcm10GBaseTDir",
                                 "Inventory::PhyBcm::PhyBcm",
                                 "Inventory::PhyBcm::PhyBcm84328",
                                 "Inventory::PhyBcm::PhyBcm10GBaseT",
                                 "Inventory::PhyBcm::SerdesConfig",
                                 "Inventory::PhyBase",
                                 "Inventory::RegisterGpo",
                                 "Inventory::TempSensor",
                                 "Fru::ConnectionEndpoint",
                                 "Vyr::Entity",
                                 "Vyr::Dir",
                                 "U8",
                                 "Unknown"};

template <class Dir>
Vyr::Ptr<Dir> filled() {
   Vyr::Ptr dir(new Dir("d"));
   auto const a = dir->phyIs("a", 1);
   a->lineSideSerdesConfigIs()->serdesIdIs(1);
   a->txConnectionIs(1);
   a->resetIs(new Inventory::Gpo("gpo"));
   dir->phyIs("b", 2)->xcvrSlotIs(a->lineSideSerdesConfig());
   if constexpr (requires { a->tempSensorIs(1); }) a->tempSensorIs(1);
   return dir;
}

// Undoes the first few deletions, from inside their notifications.
template <class Dir>
struct Restorer : Dir::Notifiee {
   explicit Restorer(Dir* dir) : dir(dir) {}
   void onPhy(Vyr::Name name) override {
      if (!dir->phy(name) && budget-- > 0) dir->phyIs(name, 3)->laneIs(1);
   }
   Dir* dir;
   int budget = 3;
};

class Script {
 public:
   explicit Script(FuzzedDataProvider& input) : input_(input) {}

   Bytes nextRecord() {
      if (below(8) == 0) {
         Bytes const type = input_.PickValueInArray(types);
         Bytes const arguments = body();
         return orphan(type, arguments, entityId());
      }
      std::uint64_t const entity = entityId();
      int const attribute = attributeId();
      return record(entity, attribute, body());
   }

   unsigned below(unsigned bound) { return input_.ConsumeIntegralInRange(0U, bound - 1); }

 private:
   std::uint64_t entityId() {
      std::uint64_t const number = below(8) == 0 ? below(64) : 3 + 2 * below(12);
      return below(4) == 0 ? readersId - 3 + number : number;
   }
   int attributeId() {
      int const attribute = input_.PickValueInArray(attributes);
      return below(4) == 0 ? -attribute : attribute;
   }

   Bytes body() {
      Bytes fields;
      for (unsigned count = below(7); count > 0; --count) fields += field();
      return fields;
   }

   Bytes field() {
      switch (below(7)) {
         case 0:
            return u8(below(5));
         case 1:
            return u16(below(24));
         case 2:
            return u32(below(5));
         case 3:
            return u32(attributeId());
         case 4:
            return id(entityId());
         case 5:
            return text(Bytes(1, static_cast<char>('a' + below(4))));
         default:
            return input_.ConsumeRandomLengthString(12);
      }
   }

   FuzzedDataProvider& input_;
};

// A peer can tie PHYs into a cycle of references, which is never freed unless somebody cuts it.
class CycleCutter {
 public:
   ~CycleCutter() {
      for (auto const& phy : phys_) phy->xcvrSlotIs(nullptr);
   }

   void look(Vyr::NboAttrLog::Demuxer const& demuxer) {
      demuxer.reactors().forEach([&](Vyr::StreamAdapter& adapter) {
         auto* const phy = dynamic_cast<Inventory::PhyBase*>(adapter.vyrNotifierEntity());
         if (phy && phy->xcvrSlot()) phys_.insert(phy);
      });
   }

 private:
   std::set<Vyr::Ptr<Inventory::PhyBase>> phys_;
};

template <class Dir>
void run(FuzzedDataProvider& input, unsigned choice) {
   bool const isWriter = choice & 1;
   bool const guarded = choice & 2;
   Vyr::Link::Options const options{.readOnly = guarded && !isWriter,
                                    .peerReadOnly = guarded && isWriter,
                                    .bufferBytes = choice & 4 ? 1U : 4096U};
   auto writer = Vyr::Link::create(Role::writer, isWriter ? options : Vyr::Link::Options());
   auto reader = Vyr::Link::create(Role::reader, isWriter ? Vyr::Link::Options() : options);
   auto dir = filled<Dir>();
   writer->publish(dir);
   settle(*writer, *reader);
   if (!isWriter) dir = Vyr::dynamicCast<Dir>(reader->root("d"));
   auto const link = isWriter ? writer : reader;
   writer = reader = nullptr;

   Vyr::NboAttrLog::Demuxer const* demuxer = nullptr;
   Vyr::visitAdaptersUntil(
         *dir, [&](Vyr::EntityAdapter& adapter) { return (demuxer = adapter.streamDemuxer()); });
   // What the link applies is also passed on, as at a relay.
   auto const onward = Vyr::Link::create(Role::writer, {.bufferBytes = 100});
   onward->publish(dir);
   auto const restorer = choice & 8 ? observe<Restorer<Dir>>(dir, dir.get()) : nullptr;
   CycleCutter cutter;
   Script script(input);

   std::string expected = describe(dir);

   while (input.remaining_bytes() != 0) {
      unsigned const step = script.below(16);
      if (step == 0) {
         for (auto const& each : {link, onward}) each->sent(each->outgoing().size());
      } else if (step == 1) {
         if (!dir->phyDel("a")) dir->phyIs("a", 1)->systemSideSerdesConfigIs();
         expected = describe(dir);
      } else {
         Bytes const bytes = step == 2 ? input.ConsumeRandomLengthString(28) : script.nextRecord();
         try {
            // No record is shorter than this, so the cutter gets a look after each.
            for (std::size_t at = 0; at < bytes.size(); at += Vyr::NboAttrLog::framingBytes) {
               Bytes const part = bytes.substr(at, Vyr::NboAttrLog::framingBytes);
               link->receive(asSpan(part));
               cutter.look(*demuxer);
            }
         } catch (Vyr::AttrLogFramingException const&) {
            cutter.look(*demuxer);
            break;
         }

         if (options.peerReadOnly && describe(dir) != expected) std::abort();
      }
   }
   for (auto const& each : {link, onward}) {
      while (auto const count = each->outgoing().size()) each->sent(count);
   }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
   if (size == 0) return 0;
   FuzzedDataProvider input(data + 1, size - 1);
   constexpr void (*runs[])(FuzzedDataProvider&, unsigned) = {run<PhyBcmDir>, run<PhyBcm84328Dir>,
                                                              run<PhyBcm10GBaseTDir>};
   runs[(data[0] >> 4) % 3](input, data[0]);
   return 0;
}
