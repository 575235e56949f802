// A link: the roots of a connection, and the records that are the framework's own.
#include "Vyr/Link.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

#include "Vyr/attrlog/EntityAdapter.h"
#include "Vyr/introspection/VyrType.h"

namespace Vyr {
namespace {

using NboAttrLog::Demuxer;
using NboAttrLog::In;
using NboAttrLog::MsgHeader;
using NboAttrLog::Out;
using SyncMode = StreamAdapter::SyncMode;
using TransactionType = StreamAdapter::AttrTransactionType;

Vyr_BitSet adapterFlags(Link::Options const& options) {
   Vyr_BitSet flags = Flag::weak;
   flags.set(Flag::readOnly, options.readOnly);
   flags.set(Flag::peerReadOnly, options.peerReadOnly);
   return flags;
}

// What a read-only peer has to say fits in far less: a string goes in pieces of 2 KiB.
constexpr std::size_t maxReadOnlyRecordBytes = 64 * 1024;

// One whose destruction has begun would be held past its end.
void checkRoot(Ptr<Entity> const& root) {
   if (!root) throwNullValidPtr();
   if (root->vyrIsDying()) throwRangeException(root->fullName() + " is being destroyed");
}

bool isLinksOwn(AttributeId id) {
   return id >= ReservedAttr::syncMode && id <= ReservedAttr::resend;
}

class Endpoint final : public Link {
 public:
   Endpoint(Role role, Options options)
         : readOnly_(options.readOnly),
           peerReadOnly_(options.peerReadOnly),
           in_(new In),
           out_(new Out(in_, options.peerName, options.bufferBytes)) {
      if (peerReadOnly_) in_->maxRecordBytesIs(maxReadOnlyRecordBytes);
      auto const range = role == Role::writer ? Demuxer::IdRange::low : Demuxer::IdRange::high;
      demuxer_ = new Demuxer(out_, range, adapterFlags(options), std::move(options.onError));
      demuxer_->stateIs(Demuxer::State::open);
   }

   void publish(Ptr<Entity> const& root) override;
   void expect(Ptr<Entity> const& root) override;
   Ptr<Entity> root(Name const& name) const override;
   bool synced() const override;
   std::span<std::byte const> outgoing() override;
   void sent(std::size_t bytes) override { out_->sent(bytes); }
   void receive(std::span<std::byte const> bytes) override;

 private:
   struct AnnouncedRoot {
      Ptr<Entity> entity;
      bool whole = false;
      bool swept = false;  // by an end marker, since the copy began
   };

   bool isClosed() const { return demuxer_->state() == Demuxer::State::closed; }
   void checkMemory() const;
   void checkOpen() const;
   template <class Work>
   void closingIfOutOfMemory(Work work);

   void sendSyncMode(EntityAdapter& root, SyncMode mode);
   void sendNotices();
   void finishFirstCopies();

   [[gnu::noinline]] void receiveRecords();
   [[gnu::noinline]] void receiveOther(EntityAdapter* adapter, EntityId entity, AttributeId id);
   VYR_INLINE void receiveAttribute(EntityAdapter& adapter, AttributeId id);
   void receiveOrphan();
   void receiveSyncMode(EntityAdapter& adapter);
   void receiveMarker(EntityAdapter& adapter);
   void receiveGone(EntityAdapter& adapter);
   void receiveResend(EntityAdapter& adapter);
   void deliver(EntityAdapter& adapter, AttributeId id, Ptr<In> const& echoFrom);
   Ptr<Entity> takeExpected(Entity const& like);

   bool readOnly_;
   bool peerReadOnly_;
   bool receiving_ = false;
   Ptr<In> in_;
   Ptr<In> const noEcho_;
   Ptr<Out> out_;

   std::set<Ptr<Entity>> published_;
   std::vector<Ptr<EntityAdapter>> beingCopied_;
   std::vector<Ptr<Entity>> expected_;
   std::map<EntityId, AnnouncedRoot> announced_;

   // What the peer has yet to be told: the ids that are gone, and the references to send again.
   std::deque<EntityId> goneIds_;
   std::set<std::pair<EntityId, AttributeId>> resends_;

   // Last, so that it detaches the adapters before the roots are released.
   Ptr<Demuxer> demuxer_;
};

void Endpoint::checkMemory() const {
   if (demuxer_->ranOutOfMemory())
      throw AttrLogException("the link ran out of memory and is closed");
}

void Endpoint::checkOpen() const {
   checkMemory();
   if (isClosed()) throw AttrLogFramingException("the link is closed: its framing is broken");
}

template <class Work>
void Endpoint::closingIfOutOfMemory(Work work) {
   try {
      work();
   } catch (std::bad_alloc const&) {
      demuxer_->report(std::current_exception());
   }
   checkMemory();
}

// Roots.

void Endpoint::publish(Ptr<Entity> const& root) {
   checkRoot(root);
   checkOpen();
   if (readOnly_) throw ReadOnlyException("a read-only end cannot publish " + root->fullName());

   closingIfOutOfMemory([&] {
      auto const copying = demuxer_->flushQueue().firstCopyScope(true);
      Ptr<EntityAdapter> adapter = demuxer_->announce(*root, false);
      if (!adapter) adapter = demuxer_->announceAlone(*root);
      published_.insert(root);
      beingCopied_.push_back(adapter);
      demuxer_->rootIs(*adapter);
      sendSyncMode(*adapter, SyncMode::syncing);
      adapter->doThis();
   });
}

void Endpoint::expect(Ptr<Entity> const& root) {
   checkRoot(root);
   expected_.push_back(root);
   demuxer_->awaitedRootIs(*root);
}

Ptr<Entity> Endpoint::root(Name const& name) const {
   for (auto const& [id, root] : announced_) {
      if (root.entity->name() == name) return root.entity;
   }
   return nullptr;
}

bool Endpoint::synced() const {
   return !announced_.empty() && std::all_of(announced_.begin(), announced_.end(),
                                             [](auto const& each) { return each.second.whole; });
}

Ptr<Entity> Endpoint::takeExpected(Entity const& like) {
   auto const found = std::find_if(expected_.begin(), expected_.end(), [&](auto const& each) {
      return each->fwkType() == like.fwkType() && like.fwkType()->constructedAlike(*each, like) &&
             !each->vyrNboAttrLogSa(out_);
   });
   if (found == expected_.end()) return nullptr;
   Ptr<Entity> entity = *found;
   expected_.erase(found);
   return entity;
}

// Sending.

std::span<std::byte const> Endpoint::outgoing() {
   checkMemory();
   if (isClosed()) return {};
   Borrowed const self(this);  // onError may drop the link
   closingIfOutOfMemory([this] {
      sendNotices();
      finishFirstCopies();  // a busy link has no room left after its flush
      demuxer_->flush();
      finishFirstCopies();
   });
   return self.abandoned() ? std::span<std::byte const>() : out_->outgoing();
}

void Endpoint::sendSyncMode(EntityAdapter& root, SyncMode mode) {
   writeRecord(out_, MsgHeader::encoded(root.entityId(), ReservedAttr::syncMode),
               static_cast<std::uint32_t>(mode));
   root.syncModeIs(mode);
}

// A resend follows every gone record, or the peer would answer it with the same freed id.
void Endpoint::sendNotices() {
   for (EntityId const id : demuxer_->takeRetiredIds()) goneIds_.push_back(id);
   for (; !goneIds_.empty() && out_->hasSufficientBuffer(); goneIds_.pop_front()) {
      writeRecord(out_, MsgHeader::fixed(goneIds_.front(), ReservedAttr::gone, 0));
   }
   for (; !resends_.empty() && out_->hasSufficientBuffer(); resends_.erase(resends_.begin())) {
      auto const [entity, attribute] = *resends_.begin();
      writeRecord(out_, MsgHeader::encoded(entity, ReservedAttr::resend), attribute);
   }
}

void Endpoint::finishFirstCopies() {
   if (demuxer_->flushQueue().firstCopyUnderWay()) return;
   for (; !beingCopied_.empty() && out_->hasSufficientBuffer(); beingCopied_.pop_back()) {
      sendSyncMode(*beingCopied_.back(), SyncMode::synced);
   }
}

// Receiving.

void Endpoint::receive(std::span<std::byte const> bytes) {
   checkOpen();
   if (receiving_) throwInternalException("the link is already receiving");
   Borrowed const self(this);  // an observer may drop the link
   ScopedValue const receiving(receiving_, true);
   try {
      closingIfOutOfMemory([&] {
         while (!bytes.empty() && !isClosed()) {
            bytes = bytes.subspan(in_->append(bytes));
            receiveRecords();
         }
      });
   } catch (AttrLogFramingException const&) {
      demuxer_->stateIs(Demuxer::State::closed);
      throw;
   }
}

void Endpoint::receiveRecords() {
   In& in = *in_;
   Demuxer& demuxer = *demuxer_;
   for (MsgHeader header; demuxer.state() != Demuxer::State::closed && in.nextRecord(header);) {
      // A daemon's entities do not fit in a core's cache, and each record waits for its adapter and
      // its entity; so the next record's are asked for now.
      demuxer.reactors().prefetch(in.upcomingEntityId());
      try {
         Ptr const adapter(static_cast<EntityAdapter*>(demuxer.reactor(header.entityId)));
         if (adapter && !isLinksOwn(header.attributeId)) [[likely]] {
            receiveAttribute(*adapter, header.attributeId);
         } else {
            receiveOther(adapter.get(), header.entityId, header.attributeId);
         }
      } catch (...) {
         demuxer.report(std::current_exception());
      }
      demuxer.betweenRecords();
   }
}

// A record for an unknown entity is skipped without a report: it has crossed a deletion.
void Endpoint::receiveOther(EntityAdapter* adapter, EntityId entity, AttributeId id) {
   if (entity == EntityId::orphanHeader() && id == ReservedAttr::orphan) return receiveOrphan();
   if (!adapter) return;
   switch (id) {
      case ReservedAttr::syncMode:
         return receiveSyncMode(*adapter);
      case ReservedAttr::transactionMarker:
         return receiveMarker(*adapter);
      case ReservedAttr::gone:
         return receiveGone(*adapter);
      case ReservedAttr::resend:
         return receiveResend(*adapter);
      default:
         return receiveAttribute(*adapter, id);
   }
}

void Endpoint::deliver(EntityAdapter& adapter, AttributeId id, Ptr<In> const& echoFrom) {
   adapter.handleAttrDeserialization(id, StreamAdapter::DeserializationOptions::none,
                                     static_cast<unsigned>(in_->readable()), echoFrom);
}

void Endpoint::receiveAttribute(EntityAdapter& adapter, AttributeId id) {
   In::Position const body = in_->readPosition();
   try {
      deliver(adapter, id, noEcho_);
   } catch (FreedEntityException const&) {
      // The peer still has the target, and can announce it as its own.
      resends_.emplace(adapter.entityId(), id);
   } catch (Exception const&) {
      if (!adapter.refusesFromPeer(id)) throw;
      // The peer has made the change at its end. The echo takes it back there.
      try {
         auto const answering = demuxer_->answeringScope();
         in_->readPositionIs(body);
         deliver(adapter, id, in_);
      } catch (Exception const&) {
         // Too malformed to answer. It is being refused anyway.
      }
      throw;
   }
}

void Endpoint::receiveOrphan() {
   if (peerReadOnly_) EntityAdapter::throwReadOnlyPeer("a new entity", *out_);

   // Reads the head of a section, and returns where the section ends.
   auto const openSection = [this](Out::PayloadSection expected) {
      bool const isExpected = in_->nextU8() == static_cast<unsigned char>(expected);
      std::size_t const size = in_->nextU32();
      if (!isExpected || size > in_->readable()) {
         throw AttrLogRecordException("the orphan record has a malformed section");
      }
      return size;
   };
   auto const inSection = [&](Out::PayloadSection section, auto read) {
      ConnectionInSizeAnchor const anchor(in_, openSection(section));
      auto result = read();
      in_->nextBytes(in_->readable());
      return result;
   };

   // A newer peer may have a subtype that this end lacks: then the nearest base will do.
   VyrType const* const type = inSection(Out::PayloadSection::types, [this] {
      while (in_->readable() != 0) {
         if (VyrType const* const known = VyrType::typeNode(in_->nextString())) return known;
      }
      throw AttrLogEntityException("the orphan record names no known type");
   });
   Ptr<Entity> entity = inSection(Out::PayloadSection::constructorArguments, [&] {
      return type->newEntity(in_, {}, StreamAdapter::formatVersion, nullptr);
   });
   EntityId const id =
         inSection(Out::PayloadSection::entityId, [this] { return in_->nextEntityId(); });

   // The check says to skip only an id that this end issued and has freed: for an orphan, that is
   // an own id like any other.
   bool const announceable = demuxer_->checkAnnouncement(id, nullptr, nullptr);
   if (!announceable || demuxer_->isOwn(id))
      throw AttrLogEntityException("an orphan must have an id of its sender's");
   if (Ptr<Entity> expected = takeExpected(*entity)) entity = std::move(expected);
   demuxer_->attach(*entity)->doEntityIdIs(id, demuxer_, true);
}

void Endpoint::receiveSyncMode(EntityAdapter& adapter) {
   adapter.checkPeerMaySend(ReservedAttr::syncMode);
   In::Position const body = in_->readPosition();
   SyncMode const mode = StreamAdapter::SyncModeInstance(in_->nextU32());
   in_->readPositionIs(body);

   demuxer_->rootIs(adapter);
   Ptr<Entity> const entity = &adapter.requiredEntity();
   AnnouncedRoot& root = announced_[adapter.entityId()];
   bool const whole = mode == SyncMode::synced;
   bool const swept = root.swept && whole;
   root = {entity, whole};
   // As a write, the end of a copy sweeps the root. After an end marker has done that, a second
   // sweep could only take what this end has created since; the echo path just sets the mode.
   deliver(adapter, ReservedAttr::syncMode, swept ? in_ : noEcho_);
   if (whole) demuxer_->awaitedRootDel(*entity);
}

void Endpoint::receiveMarker(EntityAdapter& adapter) {
   adapter.checkPeerMaySend(ReservedAttr::transactionMarker);
   AttributeId const id = in_->nextint();
   auto const type = static_cast<TransactionType>(in_->nextU8());
   unsigned const number = in_->nextU32();
   if (type > TransactionType::end) throw AttrLogRecordException("unknown kind of marker");
   // Only the root's own collection is swept by its marker; any other leaves the sweep to the mode.
   auto const root = announced_.find(adapter.entityId());
   if (root != announced_.end() && root->second.entity) {
      Ptr<VyrAttr const> const attr = root->second.entity->fwkType()->attribute(id);
      if (attr && attr->isCollection()) root->second.swept = type == TransactionType::end;
   }
   adapter.handleAttrTransaction(id, type, number);
}

// What the peer has freed is in no parent there. The record that says so may still be waiting as a
// dirty mark, or may have crossed a write of this end's; so it leaves its parent here and now.
void Endpoint::receiveGone(EntityAdapter& adapter) {
   adapter.checkPeerMaySend(ReservedAttr::gone);
   EntityId const id = adapter.entityId();
   if (demuxer_->isOwn(id)) throw AttrLogEntityException("the peer cannot free this end's entity");

   Ptr<Entity> const entity = adapter.vyrNotifierEntity();
   adapter.hasNotificationActiveIs(false);
   demuxer_->reactorDel(id);
   announced_.erase(id);
   if (entity) demuxer_->deleteFromParent(*entity);
}

void Endpoint::receiveResend(EntityAdapter& adapter) {
   AttributeId const id = in_->nextint();
   auto const answering = demuxer_->answeringScope();
   adapter.doNotification(id, nullptr);
}

}  // namespace

Ptr<Link> Link::create(Role role) { return create(role, Options()); }

Ptr<Link> Link::create(Role role, Options options) {
   if (options.bufferBytes == 0) throwRangeException("a link needs a buffer of at least one byte");
   return new Endpoint(role, std::move(options));
}

}  // namespace Vyr
