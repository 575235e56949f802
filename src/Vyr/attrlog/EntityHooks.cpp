// How an entity finds its state adapters: through their relays in its notifiee list.
#include "Vyr/attrlog/EntityAdapter.h"
#include "Vyr/introspection/VyrType.h"

namespace Vyr {
namespace {

using NboAttrLog::Out;

bool isOnMsgChannels(EntityAdapter const& adapter) {
   Ptr<Out> const& out = adapter.nboAttrLogOut();
   return out && out->reverseLog() && out->reverseLog()->carriesMsgChannels();
}

template <class Predicate>
EntityAdapter* firstAdapter(Entity const& entity, Predicate matches) {
   EntityAdapter* found = nullptr;
   visitAdaptersUntil(entity,
                      [&](EntityAdapter& each) { return matches(each) && (found = &each); });
   return found;
}

}  // namespace

EntityAdapter* Entity::vyrAdapterOf(PtrInterface::NotifieeConst* reactor) {
   return reactor && reactor->isStateAdapter_ ? static_cast<EntityAdapter*>(reactor) : nullptr;
}

void Entity::vyrAdapterMark(EntityAdapter& adapter) { adapter.isStateAdapter_ = true; }

Ptr<EntityAdapter> Entity::vyrNboAttrLogSa(Ptr<Out const> const& out) const {
   return const_cast<Entity*>(this)->vyrNboAttrLogSa(out);
}

Ptr<EntityAdapter> Entity::vyrNboAttrLogSa(Ptr<Out const> const& out) {
   if (!out) {
      return firstAdapter(*this, [](EntityAdapter const& each) {
         return (each.hasUnifiedEntityId() && isOnMsgChannels(each)) || !each.nboAttrLogOut();
      });
   }

   NboAttrLog::Demuxer const* const demuxer =
         out->reverseLog() ? out->reverseLog()->demuxer() : nullptr;
   EntityAdapter* found = nullptr;
   visitAdaptersUntil(*this, [&](EntityAdapter& each) {
      if (each.nboAttrLogOut() == out) {
         found = &each;
      } else if (demuxer && each.entityId().isOdd()) {
         // The same id may stand for this entity on that connection too.
         auto* const namesake = static_cast<EntityAdapter*>(demuxer->reactor(each.entityId()));
         if (namesake && namesake->vyrNotifierEntity() == this) found = namesake;
      }
      return found || !demuxer;
   });
   return found;
}

Ptr<EntityAdapter> Entity::vyrNboAttrLogSaForMsgChannel(Ptr<EntityAdapter> const& other) const {
   if (!other) throwNullValidPtr();
   return firstAdapter(*this, [&](EntityAdapter const& each) {
      if (!each.entityId().isOdd() || !isOnMsgChannels(each) || other == &each) return false;
      return each.msgChannel() == other->msgChannel() ||
             (!other->msgChannel() && each.hasUnifiedEntityId());
   });
}

ValidPtr<EntityAdapter> Entity::vyrNboAttrLogSaIs(Vyr_BitSet /*flags*/, unsigned /*value*/,
                                                  Ptr<Out> const& /*out*/,
                                                  PtrInterface* /*owner*/) {
   throw AttrLogEntityException(fullName() + " cannot be replicated");
}

Ptr<EntityAdapter> Entity::vyrNboAttrLogSaDel(Ptr<Out const> const& out) {
   Ptr<NboAttrLog::Demuxer> const demuxer = out ? demuxFor(out->reverseLog()) : nullptr;
   if (!demuxer) return nullptr;
   Ptr<EntityAdapter> adapter = vyrNboAttrLogSa(out);
   if (adapter) demuxer->reactorDel(adapter->realEntityId());
   return adapter;
}

EntityId Entity::entityId(Ptr<Out const> const& out, bool ownOnly, bool mount, bool orphan) {
   Ptr<NboAttrLog::Demuxer> const demuxer = out ? demuxFor(out->reverseLog()) : nullptr;
   Ptr<EntityAdapter> const adapter =
         demuxer && mount ? demuxer->announce(*this, orphan) : vyrNboAttrLogSa(out);

   EntityId const id = adapter && demuxer ? adapter->realEntityId() : EntityId();
   if (id.isNull() || (ownOnly && !demuxer->isOwn(id))) {
      throw EntityIdUnavailableException(fullName() + " has no entity id on this output");
   }
   return id;
}

// A replica that no connection holds for a peer can be named only by a record about the tree that
// holds it, which a connection that carries that tree's root may still send.
bool Entity::vyrIsOutOfReach() const {
   if (!replica_) return false;
   if (firstAdapter(*this, [](EntityAdapter const& each) { return each.holdsEntityForPeer(); })) {
      return false;
   }
   for (Entity const* each = this; each; each = each->vyrRawParent()) {
      if (firstAdapter(*each, [](EntityAdapter const& adapter) {
             return adapter.isRoot() && !adapter.realEntityId().isNull();
          })) {
         return false;
      }
   }
   return true;
}

void Entity::vyrLetGoIfOutOfReach() {
   if (vyrIsDying() || !vyrIsOutOfReach()) return;
   Borrowed const self(this);  // an observer may let go of it
   fwkType()->referencesDel(*this);
}

// A type that the framework declares itself has no references, and owns nothing that a record
// made: the kit's descriptors override this for the model's types.
void VyrType::referencesDel(Entity& /*entity*/) const {}

void VyrType::childAttrLogIs(Ptr<VyrAttr const> const& attr, Ptr<PtrInterface> const& child,
                             Ptr<Out> const& out) const {
   VyrType const* const base = baseType();
   if (!base) throw AttrLogEntityException("the attribute is neither a child nor a collection");
   base->childAttrLogIs(attr, child, out);
}

}  // namespace Vyr
