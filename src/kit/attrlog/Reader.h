// The inbound reader. A record takes one of two paths: as a write-update it is applied through the
// entity's own mutators; as an echo it is dropped, and answered with the entity's present state.
//
// Each record is read and checked in full before the entity is touched, so that one which is
// refused has changed nothing.
#pragma once

#include <cstdlib>

#include "Vyr/core/Dir.h"
#include "kit/attrlog/CollectionPass.h"

namespace kit {

// What does not depend on the entity's type.
class ReaderBase {
 protected:
   using In = Vyr::NboAttrLog::In;
   using Mode = Vyr::MsgChannel::Mode;

   ReaderBase(Vyr::EntityAdapter& adapter, Vyr::Ptr<In> const& source, unsigned size, bool isEcho)
         : adapter_(adapter),
           source_(source),
           body_(source->readPosition()),
           size_(size),
           isEcho_(isEcho) {}

   // A handler consumes the flag, so it is still set only if a mutator has notified nobody.
   bool stillApplying() const { return adapter_.vyr_bitSet().has(Flag::applyingWrite); }
   void applyAgain() const { adapter_.vyr_bitSet().set(Flag::applyingWrite); }

   void msgChannelModeIs(Mode mode) const {
      if (adapter_.msgChannel()) adapter_.msgChannel()->modeIs(mode);
   }

   std::size_t consumed() const {
      return static_cast<std::size_t>(source_->readPosition() - body_);
   }
   // Never backwards, and the input sees to it that it is never beyond the record.
   void skipTo(std::size_t offset) const {
      if (offset > consumed()) source_->nextBytes(offset - consumed());
   }

   // An envelope lists several ids for one child or entry, so that the reader can choose the first
   // that it knows. Returns that one, or else the envelope's own.
   Vyr::AttributeId openEnvelope(Vyr::AttributeId id, bool (*isKnown)(Vyr::AttributeId)) {
      std::size_t const listEnd = source_->nextU16();
      childIdOffset_ = source_->nextU16();
      while (consumed() < listEnd) {
         Vyr::AttributeId const candidate = source_->nextint();
         if (!isKnown(candidate)) continue;
         id = candidate;
         skipTo(listEnd);
      }
      if (id > 0) source_->nextU32();  // the envelope writer's own
      return id;
   }

   // Whether this piece completes `text`.
   bool readStringPiece(Vyr::AttributeId id, Vyr::String8& text) const {
      using Iterator = Vyr::String8::Iterator;
      auto& demuxer = adapter_.requiredDemuxer();
      Vyr::EntityId const entityId = adapter_.entityId();
      Vyr::Ptr const flow = demuxer.flowIn(entityId);
      if (!flow && size_ == 0) return true;

      Iterator first;
      try {
         Iterator& pieces =
               flow ? Vyr::NboAttrLog::vyrFlowInIterator<Iterator>(flow, id, false) : first;
         Vyr::ConnectionInSizeAnchor const anchor(source_, size_);
         Vyr::Ptr<Vyr::Connection::In>(source_) >> pieces;
         if (!pieces.isComplete()) {
            if (!flow) Vyr::NboAttrLog::vyrFlowInIteratorIs(demuxer.flowInIs(entityId), id, first);
            return false;
         }
         text = pieces.string();
      } catch (Vyr::AttrLogRecordException const&) {
         demuxer.flowInDel(entityId);  // what was pending can no longer be completed
         throw;
      }
      if (flow) {
         Vyr::NboAttrLog::vyrFlowInIteratorDel<Iterator>(flow, id);
         demuxer.flowInDel(entityId);
      }
      return true;
   }

   // Both ends may make a child or an entry alike in one place, each under an id of its own, before
   // either hears of the other's: observers that make it again as they hear it deleted do so. That
   // is one write, made twice, and the ends settle on one entity: that of the end that published
   // the root over the place, which answers for what lies below it, or outside every root that of
   // the lower id. That end keeps its own. The other binds its own to the peer's id if an observer
   // remade it, and otherwise replaces it as ever. The peer sends a removal before it replaces,
   // with one alike, what this end made, even when it owes its whole state again; so anything else
   // alike that stands in the place under another id is one that the peer has replaced.
   enum class Crossing { none, ownStands, peersStands, remadeTakesPeers };
   Crossing crossingOf(Vyr::Entity const* current, bool madeAlike, Vyr::EntityId announced) const {
      Vyr::Ptr const held = current ? current->vyrNboAttrLogSa(adapter_.nboAttrLogOut()) : nullptr;
      bool const remade = held && held->isRemade();
      if (remade) held->isRemadeIs(false);  // the peer has spoken of the place
      Vyr::EntityId const own = held ? held->realEntityId() : Vyr::EntityId();
      auto const& demuxer = adapter_.requiredDemuxer();
      if (!madeAlike) return Crossing::none;
      if (own.isNull())
         return Crossing::peersStands;  // not on the link yet: it takes the peer's id
      if (own == announced || !demuxer.isOwn(own) || demuxer.isOwn(announced)) {
         return Crossing::none;
      }
      using Publisher = Vyr::NboAttrLog::Demuxer::Publisher;
      Publisher const publisher = demuxer.publisherOf(*adapter_.vyrNotifierEntity());
      bool const ownStands =
            publisher == Publisher::none ? own < announced : publisher == Publisher::thisEnd;
      if (ownStands) return Crossing::ownStands;
      return remade ? Crossing::remadeTakesPeers : Crossing::none;
   }

   void readSyncMode() const {
      using SyncMode = Vyr::StreamAdapter::SyncMode;
      SyncMode const mode = Vyr::StreamAdapter::SyncModeInstance(source_->nextU32());
      Vyr::Ptr const entity(&adapter_.requiredEntity());
      Vyr::EntityId const id = adapter_.entityId();

      for (auto const& demuxer :
           Vyr::globalNboAttrLogDemuxerManager().nboDemuxerIterator(adapter_)) {
         Vyr::Ptr const namesake = demuxer->reactor(id);
         if (!namesake || entity != namesake->vyrNotifierEntity() || !id.isOdd()) continue;
         Vyr::ScopedSet const changing(namesake->vyr_bitSet(), Flag::syncChange);
         namesake->syncModeIs(mode);
      }
      msgChannelModeIs(Mode::syncChanged);

      auto const dir = Vyr::dynamicCast<Vyr::Dir>(entity->parent());
      if (mode != SyncMode::synced || !dir) return;
      adapter_.vyr_bitSet().clear(Flag::applyingWrite);
      auto const entry = dir->entry(entity->name());
      if (entry && entry->entity() == entity) entry->entryStateIs(Vyr::Dir::Entry::State::synced);
   }

   Vyr::EntityAdapter& adapter_;
   Vyr::Ptr<In> const& source_;
   In::Position body_;
   std::size_t childIdOffset_ = 0;  // in the body, if an envelope has said so
   mutable Vyr::Ptr<Vyr::StreamAdapter> owesState_;
   unsigned size_;
   bool isEcho_;
};

template <class T>
class Reader : ReaderBase {
 public:
   // The arguments are those of handleAttrDeserialization().
   VYR_INLINE static void read(StateAdapter<T>& adapter, Vyr::AttributeId id,
                               Vyr::StreamAdapter::DeserializationOptions options, unsigned size,
                               Vyr::Ptr<In> const& in) {
      if (in) [[unlikely]] {
         return readAny(adapter, id, options, size, in);
      }
      auto const& out = adapter.nboAttrLogOut();
      if (!out || !out->reverseLog()) [[unlikely]] {
         return;
      }

      if (adapter.vyr_bitSet().has(Flag::applyingWrite)) [[unlikely]] {
         Vyr::throwInternalException("entity reactor is already active");
      }
      Vyr::ScopedSet const applying(adapter.vyr_bitSet(), Flag::applyingWrite);
      adapter.checkPeerMaySend(id);
      // An observer may let go of the entity, and a mutator may go on after it has notified.
      Vyr::Ptr const held(&adapter.requiredEntity());

      // Numbers are most of the traffic, and need none of a reader's state.
      In& source = *out->reverseLog();
      bool const wasNumber = All<T>::any([&]<class A>() {
         if constexpr (std::is_arithmetic_v<typename A::Type>) {
            if (id != A::id) return false;
            A::is(ownerOf<A>(adapter), readField<typename A::Type>(source));
         }
         return std::is_arithmetic_v<typename A::Type>;
      });
      if (!wasNumber) readAny(adapter, id, options, size, in);
   }

 private:
   using ReaderBase::ReaderBase;

   StateAdapter<T>& adapter() const { return static_cast<StateAdapter<T>&>(adapter_); }

   [[gnu::noinline]] static void readAny(StateAdapter<T>& adapter, Vyr::AttributeId id,
                                         Vyr::StreamAdapter::DeserializationOptions options,
                                         unsigned size, Vyr::Ptr<In> const& in) {
      Reader(adapter, in ? in : adapter.nboAttrLogOut()->reverseLog(), size, in != nullptr)
            .dispatch(id, options, in);
   }

   static bool isOwnedAttribute(Vyr::AttributeId id) {
      return All<T>::any(
            [&]<class A>() { return InstantiatingAttribute<A> && (id == A::id || id == -A::id); });
   }

   void dispatch(Vyr::AttributeId id, Vyr::StreamAdapter::DeserializationOptions options,
                 Vyr::Ptr<In> const& in) {
      constexpr Vyr::AttributeId envelope = Vyr::ReservedAttr::envelope;
      if (ownsEntities<T> && (id == envelope || id == -envelope)) [[unlikely]] {
         id = openEnvelope(id, isOwnedAttribute);
      }
      if (All<T>::visit(id, [&]<class A>() { readUpdate<A>(); })) [[likely]] {
         return;
      }
      if (id == Vyr::ReservedAttr::syncMode) return readSyncMode();
      if (!isOwnedAttribute(id)) adapter_.doBaseVyrNboAttrLogSaMsg(id, options, size_, in);
      All<T>::visit(-id, [&]<class A>() {
         if constexpr (InstantiatingAttribute<A>) readRemoval<A>();
      });
   }

   template <InstantiatingAttribute A>
   void echo(auto const&... key) const {
      if constexpr (CollectionAttribute<A>) {
         CollectionPass<A>::answer(adapter(), key...);
      } else {
         A::on(adapter());
      }
   }

   template <class A, class Value>
   void applyOrEcho(Value const& value) const {
      if (isEcho_) [[unlikely]] {
         A::on(adapter());
      } else {
         A::is(ownerOf<A>(adapter_), value);
      }
   }

   template <ValueAttribute A>
   void readUpdate() const {
      using Value = typename A::Type;
      if constexpr (std::is_enum_v<Value>) {
         applyOrEcho<A>(readEnumeration<Value>());
      } else if constexpr (std::is_arithmetic_v<Value>) {
         applyOrEcho<A>(readField<Value>(*source_));
      } else {
         readString<A>();
      }
   }

   // A number that only a newer peer knows is counted, and passed on as it is.
   template <class E>
   E readEnumeration() const {
      unsigned const number = source_->nextU32();
      try {
         Vyr::Expect const expect(Vyr::Exception::Id::range);
         return Enumeration<E>::instance(number);
      } catch (Vyr::RangeException const&) {
         adapter_.requiredDemuxer().unknownEnumsInc(1);
         return static_cast<E>(number);
      }
   }

   template <class A>
   void readString() const {
      msgChannelModeIs(Mode::updated);
      if (isEcho_) return A::on(static_cast<typename T::Notifiee&>(*adapter().relay()));
      if (Vyr::String8 text; readStringPiece(A::id, text)) A::is(ownerOf<A>(adapter_), text);
   }

   template <ReferenceAttribute A>
   void readUpdate() const {
      auto const target = source_->template nextEntity<typename A::Type>(A::name);
      msgChannelModeIs(Mode::updated);
      applyOrEcho<A>(target);
   }

   // The mutator's notification reaches this adapter's handler, which binds what it has created to
   // the id in the record. Where it finds the child instead, and so notifies nobody, the reader
   // calls the handler itself.
   template <ChildAttribute A>
   void readUpdate() const {
      auto const arguments = readArguments<typename A::Type>(*source_);
      skipTo(childIdOffset_);
      if (isEcho_) return echo<A>();

      Vyr::Ptr const owner(&ownerOf<A>(adapter_));
      Vyr::Ptr const demuxer(&adapter_.requiredDemuxer());
      Vyr::EntityId const id = source_->peekEntityId();
      if (!demuxer->checkAnnouncement(id, owner.get(), A::field(*owner).get())) return;

      createAnchored<A>(*owner, arguments, id);
      // What stands is looked at only here: a pointer kept would keep it alive past its deletion.
      // Still applying, the record has found a child made alike.
      auto* const current = stillApplying() ? A::get(*owner).get() : nullptr;
      switch (stepFor<A>(current, true, id)) {
         case Step::done:
            return;
         case Step::bind:
            break;
         case Step::replace:
            if (current && demuxer->checkEphemeralEntityDeletion(current, id, false) &&
                makeRoom<A>(arguments)) {
               create<A>(*owner, arguments);
            }
      }
      if (stillApplying()) A::on(adapter());
      sendOwedState();
      msgChannelModeIs(Mode::updated);
   }

   template <CollectionAttribute A>
   void readUpdate() const {
      auto const arguments = readArguments<typename A::Type>(*source_);
      auto const& key = std::get<0>(arguments);
      skipTo(childIdOffset_);
      if (isEcho_) return echo<A>(key);

      Vyr::Ptr const owner(&ownerOf<A>(adapter_));
      Vyr::Ptr const demuxer(&adapter_.requiredDemuxer());
      Vyr::EntityId const id = source_->peekEntityId();
      // By a plain pointer: if it is deleted, it must die before the flag is set again.
      auto* const current = A::get(*owner, key).get();
      if (!demuxer->checkAnnouncement(id, owner.get(), current)) return;

      switch (stepFor<A>(current, current && isMadeWith(*current, arguments), id)) {
         case Step::done:
            return;
         case Step::bind:
            break;  // the entry stays, and is bound as one that the record finds
         case Step::replace:
            if (demuxer->checkEphemeralEntityDeletion(current, id, false) &&
                !makeRoom<A>(arguments, key)) {
               return;
            }
      }
      createEntry<A>(*owner, arguments, id);
      sendOwedState();
      msgChannelModeIs(Mode::updated);
   }

   template <CollectionAttribute A>
   void createEntry(typename A::Owner& owner, auto const& arguments, Vyr::EntityId id) const {
      auto const& key = std::get<0>(arguments);
      Vyr::Ptr<typename A::Type> entry;
      try {
         Vyr::Expect const expect(Vyr::Exception::Id::nameInUse);
         entry = createAnchored<A>(owner, arguments, id);
      } catch (Vyr::NameInUseException const&) {
         if (!stillApplying()) throw;  // an observer's, after the entry was created
         if (!makeRoom<A>(arguments, key)) return;
         entry = create<A>(owner, arguments);
      }
      if (stillApplying()) A::on(adapter(), key);
      entry->vyrMarkedForDeletionIs(false);
   }

   // Deletes what stands where the record creates its own, as the peer's write, so that it dies
   // before the flag is set again. An observer that wrote the place as it heard of the deletion,
   // whether it made, deleted or replaced what stands there, has written last: the record is
   // superseded, and creates nothing, and the observer's write goes to the peer as this end's own.
   // But what the observer has made alike there is one with the peer's, as where both ends make
   // it. Returns whether the record goes on, to create its own or to find that one.
   template <InstantiatingAttribute A>
   bool makeRoom(auto const& arguments, auto const&... key) const {
      auto& owner = ownerOf<A>(adapter_);
      if (deleteAsApplied<A>(adapter_, *A::get(owner, key...))) {
         auto* const made = A::get(owner, key...).get();
         Step const step =
               stepFor<A>(made, made && isMadeWith(*made, arguments), source_->peekEntityId());
         if (step == Step::replace) givesWay();
         if (step != Step::bind) return false;
      }
      applyAgain();
      return true;
   }

   // What the record does with what stands in its place, by the rule for what both ends make
   // alike: `done` where this end's stands, `bind` where the record binds it to its id, and
   // `replace` where it is another object than the record's.
   enum class Step { done, bind, replace };
   template <InstantiatingAttribute A>
   Step stepFor(typename A::Type* current, bool madeAlike, Vyr::EntityId id) const {
      switch (crossingOf(current, madeAlike, id)) {
         case Crossing::ownStands:
            keepOwn(*current);
            return Step::done;
         case Crossing::remadeTakesPeers:
            owesStateOf<A>(*current);
            return Step::bind;
         case Crossing::peersStands:
            return Step::bind;
         case Crossing::none:
            break;
      }
      return Step::replace;
   }

   // An entity that this end remade takes the peer's id. What was written to it since has gone to
   // the peer under this end's id, which the peer has dropped: so once it is bound, it owes its
   // state again.
   template <InstantiatingAttribute A>
   void owesStateOf(typename A::Type& own) const {
      if (!detail::isAsMade<A>(own)) owesState_ = adapterOfChild(adapter_, own);
   }
   void sendOwedState() const {
      if (owesState_) std::exchange(owesState_, nullptr)->doThis();
   }

   // This end's write stands: the record has done what it could.
   void givesWay() const {
      adapter_.vyr_bitSet().clear(Flag::applyingWrite);
      msgChannelModeIs(Mode::updated);
   }

   // This end's child or entry stands for the peer's, which the peer binds to it once it has this
   // end's announcement. The peer has named the place, so it is no longer stale.
   void keepOwn(Vyr::Entity& own) const {
      if (Vyr::Ptr const held = own.vyrNboAttrLogSa(adapter_.nboAttrLogOut())) {
         held->vyr_bitSet().clear(Flag::stale);
      }
      own.vyrMarkedForDeletionIs(false);
      givesWay();
   }

   template <class A>
   static auto create(typename A::Owner& owner, auto const& arguments) {
      return std::apply([&](auto const&... each) { return A::is(owner, each...); }, arguments);
   }

   template <class A>
   static auto createAnchored(typename A::Owner& owner, auto const& arguments, Vyr::EntityId id) {
      Vyr::MsgChannel::DeserializingEidAnchor const anchor(id, &owner);
      return create<A>(owner, arguments);
   }

   template <InstantiatingAttribute A>
   void readRemoval() const {
      auto const remove = [&](auto const&... key) {
         if (isEcho_) {
            echo<A>(key...);
         } else if (auto const child = A::get(ownerOf<A>(adapter_), key...)) {
            deleteAsApplied<A>(adapter_, *child);
         }
      };
      if constexpr (CollectionAttribute<A>) {
         remove(readField<typename A::Key>(*source_));
      } else {
         remove();
      }
   }
};

}  // namespace kit
