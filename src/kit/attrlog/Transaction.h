// Resynchronisation at the receiving end, by mark and sweep: a begin marker makes every child and
// entry stale, each announcement makes one fresh again, and the end marker deletes the entries that
// the peer did not name.
#pragma once

#include <vector>

#include "kit/Mutators.h"
#include "kit/attrlog/Children.h"

namespace kit {

using TransactionType = Vyr::StreamAdapter::AttrTransactionType;

namespace detail {

inline void keepFlowInStep(Vyr::EntityAdapter& adapter, Vyr::AttributeId id, TransactionType type) {
   Vyr::NboAttrLog::Demuxer* const demuxer = adapter.streamDemuxer();
   if (!demuxer) return;
   if (Vyr::NboAttrLog::FlowIn* const flow = demuxer->flowIn(adapter.entityId())) {
      if (type == TransactionType::end && flow->aid() == id) flow->handlingTransactionIs(true);
   } else if (type == TransactionType::begin && !adapter.vyr_bitSet().has(Flag::syncChange)) {
      demuxer->flowInIs(adapter.entityId())->aidIs(id);
   }
}

template <InstantiatingAttribute A>
void markStale(Vyr::EntityAdapter& adapter) {
   forEachOwned<A>(ownerOf<A>(adapter), [&](auto const& child) {
      if (auto const marked = adapterOfChild(adapter, *child))
         marked->vyr_bitSet().set(Flag::stale);
   });
}

// It takes only the entries that were there when it began: what an observer creates in answer to a
// deletion is this end's own write. It judges each when it reaches it, since an observer may have
// announced it meanwhile.
template <CollectionAttribute A>
void sweep(Vyr::EntityAdapter& adapter) {
   std::vector<Vyr::Ptr<typename A::Type>> present;
   forEachOwned<A>(ownerOf<A>(adapter), [&](auto const& entry) { present.push_back(entry); });
   for (auto& each : present) {
      Vyr::Ptr const entry = std::exchange(each, nullptr);
      auto const named = adapterOfChild(adapter, *entry);
      if (!named || named->vyr_bitSet().has(Flag::stale)) deleteAsApplied<A>(adapter, *entry);
   }
}

}  // namespace detail

// A single child is never swept: its absence has a record of its own.
template <class T>
void receiveMarker(Vyr::EntityAdapter& adapter, Vyr::AttributeId id, TransactionType type) {
   if constexpr (ownsEntities<T>) detail::keepFlowInStep(adapter, id, type);
   All<T>::visit(id, [&]<class A>() {
      if constexpr (InstantiatingAttribute<A>) {
         Vyr::Ptr const owner(&ownerOf<A>(adapter));  // an observer may let go of it
         owner->vyrReadCountInc();
         if (type == TransactionType::begin) detail::markStale<A>(adapter);
         if constexpr (CollectionAttribute<A>) {
            if (type == TransactionType::end) detail::sweep<A>(adapter);
         }
      }
   });
}

}  // namespace kit
