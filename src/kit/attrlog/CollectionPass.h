// Sending what is owed of a collection: first, once, every entry between a begin and an end marker;
// then the keys that have been touched meanwhile.
//
// The pass stops whenever the output is full and keeps nothing but the key to resume at, so the
// collection may change freely between two calls.
#pragma once

#include "kit/attrlog/Outbound.h"

namespace kit {

template <CollectionAttribute A>
class CollectionPass {
 public:
   // True if nothing more is owed; false if it must be called again.
   static bool run(Vyr::EntityAdapter& adapter) {
      Vyr::Vyr_BitSet const flags = adapter.vyr_bitSet();
      bool const applying = flags.has(Flag::applyingWrite);
      if (flags.has(Flag::syncChange)) return false;
      if (!applying && adapter.handlingFlowInFor(A::id)) return false;
      if (applying || isSilenced(flags) || !adapter.nboAttrLogOut()) return true;
      checkWritable<A>(adapter);

      if (Vyr::Ptr const flowOut = flowOutFor<A>(adapter))
         return CollectionPass(adapter, flowOut).resume();
      for (auto const& entry : A::field(ownerOf<A>(adapter))) {
         stream(adapter, Change<A>{entry->fwkKey(), entry});
      }
      return true;
   }

   // Answers the peer's record of `key` with the present state. The keys are the peer's choice, and
   // it may never read the answers: so once the marks that answers have added pass a bound, which
   // neither the collection's size nor the keys' length can raise, a new full pass is owed in
   // place of all marks.
   template <class Adapter>
   static void answer(Adapter& adapter, typename A::Key const& key) {
      constexpr std::size_t maxMarks = 1024;
      constexpr std::size_t maxBytes = 256 * 1024;
      Owed* const before = flowOutFor<A>(adapter);
      bool const wasMarked = before && A::dirtyKeys(*before).find(key);
      bool const wasEmpty = !before || A::dirtyKeys(*before).empty();
      A::on(adapter, key);

      Owed* const flowOut = flowOutFor<A>(adapter);
      if (!flowOut) return;
      auto& dirtyKeys = A::dirtyKeys(*flowOut);
      if (auto* const mark = dirtyKeys.find(key)) mark->unheardIs(false);  // the peer has named it
      if (flowOut->vyrDataBits().has(Owed::DataBit::skipFullPass)) return;
      auto& answers = dirtyKeys.answers();
      if (wasEmpty) answers = {};
      if (wasMarked || !dirtyKeys.find(key)) return;
      ++answers.marks;
      answers.bytes += bytesOf(key);
      if (answers.marks <= maxMarks && answers.bytes <= maxBytes) return;

      for (auto const& dirty : dirtyKeys) dirtyKeys.unmark(dirty->fwkKey());
      answers = {};
      flowOut->bits.template bitIs<A>(false);
      if (flowOut->attrId() == A::id) flowOut->bookmarkIs(nullptr);
   }

 private:
   using Key = typename A::Key;
   using Owed = FlowOut<typename A::Owner>;
   using Marker = Vyr::StreamAdapter::AttrTransactionType;

   CollectionPass(Vyr::EntityAdapter& adapter, Vyr::Ptr<Owed> flowOut)
         : adapter_(adapter), owner_(ownerOf<A>(adapter)), flowOut_(std::move(flowOut)) {}

   bool resume() {
      if (!hasSynced() && !flowOut_->vyrDataBits().has(Owed::DataBit::skipFullPass)) {
         if (!sendEntries()) return hasSynced() && A::dirtyKeys(*flowOut_).empty();
      }
      if (flowOut_->attrId() != A::id) return true;  // not in this collection's flush
      if (!hasSynced()) endFullPass();
      return sendDirtyKeys();
   }

   // False if it had to stop.
   bool sendEntries() {
      auto const& entries = A::field(owner_);
      bool const resuming = flowOut_->bookmark() != nullptr;
      if (!resuming) adapter_.sendTransactionMarker(A::id, Marker::begin, 0);
      auto each = resuming ? entries.startAt(Vyr::NboAttrLog::vyrFlowOutBookmarkDeq<Key>(flowOut_))
                           : entries.begin();

      while (each) {
         bool const sent = sendKey(each->fwkKey(), *each);
         if (sent) ++each;
         if (sent && adapter_.continueFlowOut()) continue;
         if (each) {
            flowOut_->bookmarkIs(new Key(each->fwkKey()));
         } else {
            endFullPass();
         }
         return false;
      }
      return true;
   }

   // A turn resumes where the last one stopped: a key that is busy comes back at once, and would
   // otherwise keep those behind it waiting for good. The walk has finished at the last key, as a
   // flush has at the last attribute, and what was marked behind it is owed by another.
   bool sendDirtyKeys() {
      auto& dirtyKeys = A::dirtyKeys(*flowOut_);
      auto const& stoppedAt = dirtyKeys.walkStoppedAt();
      auto each = stoppedAt ? dirtyKeys.startAt(*stoppedAt) : dirtyKeys.begin();
      for (; each; ++each) {
         Key const& key = each->fwkKey();
         if (!adapter_.continueFlowOut() || !sendKey(key, A::get(owner_, key))) {
            dirtyKeys.walkStoppedAtIs(key);
            return false;
         }
      }
      dirtyKeys.walkStoppedAtIs(std::nullopt);
      if (!dirtyKeys.empty()) adapter_.scheduleFlowOutAgain();
      return true;
   }

   // The key stays dirty, and the pass stays at it, until its record is in the buffer: the end
   // marker makes the reader delete every entry it has not heard of.
   bool sendKey(Key const& key, Vyr::Ptr<typename A::Type> const& entry) {
      Outcome const outcome = stream(adapter_, Change<A>{key, entry});
      if (outcome == Outcome::deferred || flowOut_->mustRetry()) return false;
      A::dirtyKeys(*flowOut_).unmark(key);
      return true;
   }

   bool hasSynced() const { return flowOut_->bits.template bit<A>(); }

   static std::size_t bytesOf(Key const& key) {
      if constexpr (requires { key.size(); }) {
         return key.size();
      } else {
         return sizeof key;
      }
   }

   void endFullPass() {
      flowOut_->bits.template bitIs<A>(true);
      adapter_.sendTransactionMarker(A::id, Marker::end, 0);
   }

   Vyr::EntityAdapter& adapter_;
   typename A::Owner& owner_;
   Vyr::Ptr<Owed> flowOut_;
};

}  // namespace kit
