// Entities: the named objects of a model. An entity knows its parent, counts its changes and its
// reads, and keeps the list of those who observe it. It is used from one thread at a time.
#pragma once

#include <cstdint>

#include "Vyr/core/AttributeId.h"
#include "Vyr/core/ListRaw.h"
#include "Vyr/core/Notifiee.h"
#include "Vyr/core/String.h"
#include "Vyr/core/WeakPtr.h"

namespace Vyr {

class EntityId;
class VyrAttr;
namespace NboAttrLog {
class Out;
}

// The way to an entity from its topmost ancestor, with every name escaped so that it can be split
// at the slashes again.
class VYR_API EntityUriPath {
 public:
   EntityUriPath() = default;
   explicit EntityUriPath(String8 text) : text_(std::move(text)) {}

   String8 const& text() const { return text_; }

 private:
   String8 text_;
};

class VYR_API Entity : public PtrInterface {
 public:
   class NotifieeConst;
   class Notifiee;
   class VyrNboAttrLogSa;

   // The depth of the type below PtrInterface; see AttributeId.
   static constexpr int level = 1;

   explicit Entity(Name name) : name_(std::move(name)) {}

   unsigned vyrAuditErrors(unsigned scope) const override;
   // Calls onZeroReferences() on every notifiee.
   void zeroReferencesIs(bool zero) override;
   VyrType const* fwkType() const override;
   ~Entity() override;
   Entity const* vyrAsEntity() const final { return this; }

   virtual Name name() const { return name_; }
   // The parent owns the child, not the other way round: null once the parent is gone.
   virtual Ptr<Entity const> parent() const { return parent_.get(); }
   virtual Ptr<Entity> parent() { return parent_.get(); }
   // parent() without a count, for a walk up the tree: an ancestor may be under construction, with
   // no owner yet, and the walk must not be the one that disposes of it.
   Entity const* vyrRawParent() const { return parent_.get(); }
   Entity* vyrRawParent() { return parent_.get(); }
   // For the parent to call. Nobody is notified.
   virtual void parentIs(Ptr<Entity> const& parent);
   // The attribute under which the parent holds this entity; null if it is not in the schema.
   virtual Ptr<VyrAttr const> parentAttr() const;
   virtual AttributeId parentAttrId() const { return parentAttrId_; }
   virtual void parentAttrIdIs(AttributeId id) { parentAttrId_ = id; }
   virtual EntityUriPath uriPath() const;
   // Such as "linecard1/phy/phy0/lineSideSerdesConfig".
   virtual String8 fullName() const;
   // The name of an attribute; for an unknown id, its number.
   virtual String8 attributeString(AttributeId id) const;
   // Moves every registered notifiee of this entity to `successor`.
   virtual void vyrNotifieeAdapterIs(Ptr<Entity const> const& successor);
   // Runs after the parent has changed.
   virtual void handleParent(Ptr<Entity> const& parent);

   // The state adapter that serves `out`, or null.
   virtual Ptr<VyrNboAttrLogSa> vyrNboAttrLogSa(Ptr<NboAttrLog::Out const> const& out) const;
   // Whether the type can be replicated.
   virtual bool vyrHasAttrLogInterface() const { return false; }
   virtual Ptr<VyrNboAttrLogSa> vyrNboAttrLogSa(Ptr<NboAttrLog::Out const> const& out);
   // Another adapter of this entity on the message channel of `other`, or null.
   virtual Ptr<VyrNboAttrLogSa> vyrNboAttrLogSaForMsgChannel(
         Ptr<VyrNboAttrLogSa> const& other) const;
   // Finds the adapter for `out` and gives it the notification flags, or creates it. A new adapter
   // lives only while the caller or a demultiplexer holds it. Throws RangeException if `out` is
   // null, AttrLogEntityException if the type cannot be replicated.
   virtual ValidPtr<VyrNboAttrLogSa> vyrNboAttrLogSaIs(Vyr_BitSet flags, unsigned value,
                                                       Ptr<NboAttrLog::Out> const& out,
                                                       PtrInterface* owner);
   // Has the demultiplexer let go of the adapter for `out`. Returns that adapter, or null.
   virtual Ptr<VyrNboAttrLogSa> vyrNboAttrLogSaDel(Ptr<NboAttrLog::Out const> const& out);
   // The reactor as a state adapter, or null. Only an adapter's own constructor marks a notifiee
   // as one, so that no other notifiee can pass for one.
   static VyrNboAttrLogSa* vyrAdapterOf(PtrInterface::NotifieeConst* reactor);

   // The id under which this entity streams on `out`; with `ownOnly`, one that this end issued. If
   // it has none and `mount` is set, it is announced below an ancestor that has one; failing that,
   // with `orphan`, its topmost ancestor is announced first. Throws EntityIdUnavailableException if
   // that leaves it without an id, AttrLogEntityException if its type cannot be replicated.
   EntityId entityId(Ptr<NboAttrLog::Out const> const& out, bool ownOnly, bool mount, bool orphan);

   static VyrType* _fwkType();

   // Whether its destruction has begun: from the loss of its last reference, unless a hook takes a
   // new one there, or from the first of its destructors that calls out. To views, iterators and
   // links it is then no entity at all, for the levels of its type that are gone could be asked
   // for, and what they kept of it would outlive it.
   bool vyrIsDying() const { return dying_; }
   // For a destructor that calls out: when a constructor fails, no disposal has said so.
   void vyrDyingIs(bool dying) const { dying_ = dying; }

   // Whether it, or an entity above it, has been taken out of the place where its parent held it.
   bool vyrIsDeleted() const;
   // Whether a connection has ever held it for a peer, whose entity it then stands for.
   bool vyrIsReplica() const { return replica_; }
   void vyrIsReplicaIs(bool replica) { replica_ = replica; }
   // Whether it is a replica that is out of every record's reach: no connection holds it for a
   // peer, and it lies outside every root. No record can name it, or what it owns, ever again.
   bool vyrIsOutOfReach() const;
   // If it is out of reach, it lets go of its references, as a change of this end's own that other
   // connections carry on, and so does what it owns that is out of reach. They are a peer's stale
   // state, and in a cycle would keep it alive for good.
   void vyrLetGoIfOutOfReach();

   // One step for each accepted change, and for each find-or-create that finds.
   std::uint32_t version() const { return version_; }
   // One step for each read through an accessor.
   std::uint32_t readCount() const { return readCount_; }
   // Relays of state adapters come first, latest first; then the others as they registered.
   ListRaw<NotifieeConst> const& notifiees() const { return notifiees_; }

   // The child or entry whose removal from `parent` is being notified, or null. A notifiee of the
   // parent may look at it, and must not keep it.
   static Entity const* vyrLeaving(Entity const& parent);
   // Whether the innermost notice under way is one of a child or an entry of `parent`; with
   // vyrLeaving() null, it says that something has come or has been notified again.
   static bool vyrNoticeUnderWay(Entity const& parent);
   // Says for a scope that `child` is leaving `parent`, or with a null `child` that nothing is.
   // Every notice of a child or an entry opens one, so that a notice within another's hook does not
   // pass for the outer one.
   class VYR_API LeavingScope {
    public:
      LeavingScope(Entity const* child, Entity const& parent);
      LeavingScope(LeavingScope const&) = delete;
      LeavingScope& operator=(LeavingScope const&) = delete;
      ~LeavingScope();

      Entity const* child() const { return child_; }
      Entity const& parent() const { return parent_; }

    private:
      Entity const* child_;
      Entity const& parent_;
      LeavingScope const* outer_;
   };

   // For the code that implements attributes.
   void vyrVersionInc() { ++version_; }
   void vyrReadCountInc() const { ++readCount_; }

 protected:
   // What an accessor returns: the field, with the read counted.
   template <class Field>
   Field const& read(Field const& field) const {
      ++readCount_;
      return field;
   }

   // name() without the call and the copy, for a member of a HashMap to give as its key.
   Name const& nameAsKey() const { return name_; }

   // What a member of a HashMap does when the map relinks it.
   template <class Member>
   void relink(Ptr<Member>& link, Member* next) {
      link = next;
      ++version_;
   }

   void handleZeroRef() const noexcept override;

 private:
   void dispose() const noexcept;
   // For the adapter's constructor.
   static void vyrAdapterMark(VyrNboAttrLogSa& adapter);

   std::uint32_t version_ = 0;
   mutable ListRaw<NotifieeConst> notifiees_;
   mutable std::uint32_t readCount_ = 0;
   AttributeId parentAttrId_ = ReservedAttr::none;
   Name name_;
   WeakPtr<Entity> parent_;
   mutable bool dying_ = false;
   bool replica_ = false;
};

// An observer of an entity. It is in the entity's list while it is both attached (notifierIs) and
// registered (isRegisteredNotifieeIs), in whichever order that came about. The list does not keep
// it alive: its owner does.
class VYR_API Entity::NotifieeConst : public PtrInterface::NotifieeConst {
 public:
   ~NotifieeConst() override;

   void isRegisteredNotifieeIs(bool registered) const override;
   // An object of a type that this interface does not observe counts as null.
   void notifierIs(Ptr<PtrInterface const> const& notifier) override;

   virtual void onParent() {}
   virtual void onVersion() {}

   // In a hook that the entity's destructor calls, a pointer taken here must not be kept.
   Ptr<Entity const> notifier() const { return entity(); }

   // Whether this interface has the hooks of the notifier's type at that level.
   bool vyrObservesLevel(int typeLevel) const { return typeLevel <= observedLevels_; }

 protected:
   // The deepest level of the entity's type whose hooks this interface has; 0 if it cannot observe
   // the entity at all. Asked once, on attaching, so that no change needs a dynamic cast.
   virtual int vyrLevelsObserved(Entity const& /*entity*/) const { return Entity::level; }

 private:
   friend class ListRaw<NotifieeConst>;

   Entity const* entity() const { return static_cast<Entity const*>(vyrRawNotifier()); }
   void link() const;
   void unlink() const;

   std::uint8_t observedLevels_ = 0;
   NotifieeConst* listNext_ = nullptr;
};

class VYR_API Entity::Notifiee : public Entity::NotifieeConst {};

}  // namespace Vyr
