// Feeds Link::receive on a link that has live entities, and checks that a refused record changes
// none of them.
//
// The first byte chooses the link, and the second whether it is a new end that expects the old
// root, whether the directory at this end is held in a directory, as a daemon's tree holds it, and
// whether each record reaches the link in one piece or in many.
// The rest is a script, whose steps are mostly records that are well framed and roughly the right
// shape, since raw bytes would rarely get past the framing; one kind of step is a stretch of raw
// bytes. With OSTREL_FUZZ_SEEDS=folder, the program writes seeds there instead, whose stretches are
// what a real peer sends: long strings, a ring that wraps, a root that is expected.
#include <Vyr/attrlog/EntityAdapter.h>
#include <Vyr/core/Dir.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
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
   dir->phyIs(std::string(300, 'l'), 3);  // too long to be quoted whole when refused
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

constexpr unsigned maxStretch = 0xffff;

// The two ends as a run starts, the same in every run of a choice.
template <class Dir>
struct Ends {
   Ends(unsigned choice, unsigned second, Vyr::Link::Options options) {
      bool const expecting = second & 1;
      bool const isWriter = choice & 1;
      writer = Vyr::Link::create(Role::writer, isWriter ? options : Vyr::Link::Options());
      reader = Vyr::Link::create(Role::reader, isWriter ? Vyr::Link::Options() : options);
      dir = filled<Dir>();
      writer->publish(dir);
      settle(*writer, *reader);
      replica = Vyr::dynamicCast<Dir>(reader->root("d"));
      // A reconnection: the old link goes before the new one. Until the root arrives, nothing
      // leads to the new link's demultiplexer but a root of this end's own, which the cycle cutter
      // needs; so a read-only end does not reconnect.
      if (expecting && !isWriter && !options.readOnly) {
         reader = Vyr::Link::create(Role::reader, options);
         reader->expect(replica);
         probe = new Dir("probe");
         reader->publish(probe);
         // The PHY is announced in a flush, and from then on its reference into the expected root
         // waits until the peer has sent that root whole.
         probe->phyIs("p", 1)->xcvrSlotIs(replica->phy("a")->lineSideSerdesConfig());
         while (auto const count = reader->outgoing().size()) reader->sent(count);
      }
      if (second & 2) tree->entryIs(isWriter ? dir : replica);
   }

   Vyr::Ptr<Vyr::Dir> tree = new Vyr::Dir("tree");
   Vyr::Ptr<Vyr::Link> writer, reader;
   Vyr::Ptr<Dir> dir, replica;
   Vyr::Ptr<Dir> probe;  // this end's own root, if it reconnects
};

Vyr::Link::Options optionsFor(unsigned choice) {
   bool const isWriter = choice & 1;
   bool const guarded = choice & 2;
   return {.readOnly = guarded && !isWriter,
           .peerReadOnly = guarded && isWriter,
           .bufferBytes = choice & 4 ? 1U : 4096U};
}

// Hands the link whole records, each in one piece or in pieces, and aborts if a refused one changed
// anything.
class Feeder {
 public:
   Feeder(Vyr::Link& link, bool inOnePiece, std::function<void()> afterEach,
          std::function<std::string()> describe, std::size_t const& refusals)
         : link_(link),
           piece_(inOnePiece ? std::string::npos : framing),
           afterEach_(std::move(afterEach)),
           describe_(std::move(describe)),
           refusals_(refusals) {}

   // Throws AttrLogFramingException once the framing is broken.
   void feed(Bytes const& bytes) {
      pending_ += bytes;
      for (std::size_t size; (size = wholeRecord()) != 0; pending_.erase(0, size)) {
         if (!state_) state_ = describe_();
         std::string const before = *std::exchange(state_, std::nullopt);
         std::size_t const refused = refusals_;
         deliver(size);
         state_ = describe_();
         if (refusals_ != refused && *state_ != before) std::abort();
      }
   }

   // Hands over the rest, which is no whole record: its length may be a mere claim.
   void finish() {
      deliver(pending_.size());
      pending_.clear();
   }

   // After a change of this end's own.
   void changed() { state_ = std::nullopt; }

 private:
   static constexpr std::size_t framing = Vyr::NboAttrLog::framingBytes;

   // No record is shorter than a piece, so the cutter gets a look after each.
   void deliver(std::size_t size) {
      for (std::size_t at = 0; at < size; at += piece_) {
         Bytes const part = pending_.substr(at, std::min(size - at, piece_));
         try {
            link_.receive(asSpan(part));
         } catch (Vyr::AttrLogFramingException const&) {
            afterEach_();
            throw;
         }
         afterEach_();
      }
   }

   // The size of the record at the front, if it is all there; else 0.
   std::size_t wholeRecord() const {
      if (pending_.size() < framing) return 0;
      std::size_t length = 0;
      for (int i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>(pending_[i]);
      return pending_.size() - framing < length ? 0 : framing + length;
   }

   Vyr::Link& link_;
   std::size_t piece_;
   std::function<void()> afterEach_;
   std::function<std::string()> describe_;
   std::size_t const& refusals_;
   Bytes pending_;
   std::optional<std::string> state_;  // as the last record left it
};

template <class Dir>
void run(FuzzedDataProvider& input, unsigned choice, unsigned second) {
   bool const isWriter = choice & 1;
   // A change that cannot be sent is reported too; any other report is of a refused record.
   std::size_t refusals = 0;
   Vyr::Link::Options options = optionsFor(choice);
   options.onError = [&](Vyr::Exception const& error) {
      if (!dynamic_cast<Vyr::ReadOnlyException const*>(&error)) ++refusals;
   };
   Ends<Dir> ends(choice, second, options);
   auto dir = isWriter ? ends.dir : ends.replica;
   auto const link = isWriter ? ends.writer : ends.reader;
   ends.writer = ends.reader = nullptr;

   // The link's demultiplexer, once the directory has an adapter there; null before.
   auto const demuxers = [&] {
      std::vector<Vyr::NboAttrLog::Demuxer const*> found;
      for (Dir* each : {dir.get(), ends.probe.get()}) {
         if (!each) continue;
         Vyr::visitAdaptersUntil(*each, [&](Vyr::EntityAdapter& adapter) {
            if (std::find(found.begin(), found.end(), adapter.streamDemuxer()) == found.end())
               found.push_back(adapter.streamDemuxer());
            return false;
         });
      }
      return found;
   };
   auto const before = demuxers();
   // What the link applies is also passed on, as at a relay.
   auto const onward = Vyr::Link::create(Role::writer, {.bufferBytes = 100});
   onward->publish(dir);
   Vyr::NboAttrLog::Demuxer const* onwardDemuxer = nullptr;
   for (auto const* each : demuxers()) {
      if (std::find(before.begin(), before.end(), each) == before.end()) onwardDemuxer = each;
   }
   auto const restorer = choice & 8 ? observe<Restorer<Dir>>(dir, dir.get()) : nullptr;
   CycleCutter cutter;
   Script script(input);
   Feeder feeder(
         *link, second & 4,
         [&] {
            for (auto const* each : demuxers()) {
               if (each != onwardDemuxer) cutter.look(*each);
            }
            // And the link's own, which lives as long as the link: once the peer has freed the root
            // that led to it, a PHY that the peer made there may still refer to itself.
            for (auto const* each : before) cutter.look(*each);
         },
         [&] { return describe(dir) + (ends.probe ? describe(ends.probe) : ""); }, refusals);

   std::string expected = describe(dir);

   while (input.remaining_bytes() != 0) {
      unsigned const step = script.below(16);
      if (step == 0) {
         for (auto const& each : {link, onward}) each->sent(each->outgoing().size());
      } else if (step == 1) {
         if (!dir->phyDel("a")) dir->phyIs("a", 1)->systemSideSerdesConfigIs();
         expected = describe(dir);
         feeder.changed();
      } else {
         try {
            if (step == 2) {
               std::size_t const size = input.ConsumeIntegralInRange(0U, maxStretch);
               feeder.feed(input.ConsumeBytesAsString(size));
            } else {
               feeder.feed(script.nextRecord());
            }
         } catch (Vyr::AttrLogFramingException const&) {
            break;
         }
         if (options.peerReadOnly && describe(dir) != expected) std::abort();
      }
   }
   try {
      feeder.finish();
   } catch (Vyr::AttrLogFramingException const&) {
   }
   for (auto const& each : {link, onward}) {
      while (auto const count = each->outgoing().size()) each->sent(count);
   }
}

// Seeds.

// What a peer changes, so that its records are of every kind.
template <class Dir>
void changeAll(Dir& dir) {
   auto const a = dir.phy("a");
   a->descriptionIs(std::string(5000, 'x'));  // in pieces, through the end of the ring
   a->laneIs(3);
   a->lineSideSerdesConfigIs()->preEmphasisIs(2);
   auto const c = dir.phyIs("c", 4);
   c->xcvrSlotIs(a->lineSideSerdesConfig());
   c->modelNameIs("model");
   c->resetIs(new Inventory::Gpo("g2"));
   if constexpr (requires { c->tempSensorIs(1); }) c->tempSensorIs(2);
   dir.phyDel("b");
}

// The script that hands over, as stretches, all that the peer has outgoing.
Bytes scriptOf(Vyr::Link& peer, unsigned choice, unsigned second) {
   Bytes stretches, steps;  // steps in the order that they are read, which is from the end
   for (auto bytes = peer.outgoing(); !bytes.empty(); bytes = peer.outgoing()) {
      stretches += asBytes(bytes);
      steps += u8(2) + u16(static_cast<unsigned>(bytes.size()));
      peer.sent(bytes.size());
   }
   std::reverse(steps.begin(), steps.end());
   return u8(choice) + u8(second) + stretches + steps;
}

template <class Dir>
Bytes seed(unsigned choice, unsigned second) {
   bool const isWriter = choice & 1;
   bool const expecting = second & 1;
   Ends<Dir> ends(choice, second, optionsFor(choice));
   Vyr::Ptr<Vyr::Link> peer = isWriter ? ends.reader : ends.writer;
   if (expecting && !isWriter) {
      ends.writer = nullptr;
      peer = Vyr::Link::create(Role::writer, {.bufferBytes = 4096});
      peer->publish(ends.dir);
   }
   changeAll(isWriter ? *ends.replica : *ends.dir);
   return scriptOf(*peer, choice, second);
}

void writeSeeds(std::string const& folder) {
   constexpr Bytes (*seeds[])(unsigned, unsigned) = {seed<PhyBcmDir>, seed<PhyBcm84328Dir>,
                                                     seed<PhyBcm10GBaseTDir>};
   int count = 0;
   for (unsigned type = 0; type < 3; ++type) {
      for (unsigned choice = 0; choice < 16; choice += 1) {
         if (choice & 4) continue;  // the buffer of the link itself changes nothing that it gets
         for (unsigned second = 0; second < 8; ++second) {
            if ((second & 1) && (choice & 1)) continue;  // only a reader expects
            std::ofstream(folder + "/seed-" + std::to_string(count++), std::ios::binary)
                  << seeds[type](choice | type << 4, second);
         }
      }
   }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
   if (char const* const folder = std::getenv("OSTREL_FUZZ_SEEDS")) {
      writeSeeds(folder);
      std::exit(0);
   }
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
   if (size < 2) return 0;
   FuzzedDataProvider input(data + 2, size - 2);
   constexpr void (*runs[])(FuzzedDataProvider&, unsigned, unsigned) = {
         run<PhyBcmDir>, run<PhyBcm84328Dir>, run<PhyBcm10GBaseTDir>};
   runs[(data[0] >> 4) % 3](input, data[0], data[1] & 7);
   return 0;
}
