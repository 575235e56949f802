// The flush: it sends what is dirty in ascending attribute id, level by level from the base, and
// returns the id at which to resume, or 0.
#pragma once

#include "kit/attrlog/CollectionPass.h"

namespace kit {
namespace detail {

// False if the attribute needs another turn.
template <class A, class Adapter>
bool flushAttribute(Adapter& adapter, FlowOut<typename A::Owner>& flowOut) {
   flowOut.attrIdIs(A::id);
   if constexpr (CollectionAttribute<A>) {
      // A false here leaves the pass unfinished, so flushLevel resumes at this same id.
      if (!CollectionPass<A>::run(adapter)) return false;
   } else if (flowOut.bits.template bit<A>()) {
      A::on(adapter);
   }
   // The handler reports no failure itself; sendOrRetryLater leaves the retry bit in flowOut
   // instead.
   return !flowOut.mustRetry();
}

template <class T, class Adapter>
Vyr::AttributeId flushLevel(Adapter& adapter, FlowOut<T>& flowOut, Vyr::AttributeId start) {
   auto const flushBases = [&]() -> Vyr::AttributeId {
      if constexpr (DerivesDirectlyFromEntity<T>) {
         return adapter.Vyr::StreamAdapter::handleAttrFlowOut(start);
      } else {
         return flushLevel<typename T::Base>(adapter, flowOut, start);
      }
   };

   // With no attributes of its own, a level has no first id to compare, so the bases' result is
   // passed on.
   if constexpr (Own<T>::size == 0) {
      return flushBases();
   } else {
      constexpr Vyr::AttributeId first = Own<T>::template At<0>::id;
      constexpr Vyr::AttributeId last = Own<T>::template At<Own<T>::size - 1>::id;
      // A start at or past the first own id means that the bases were finished in an earlier turn.
      if (start < first) {
         if (Vyr::AttributeId const stoppedAt = flushBases()) return stoppedAt;
         // Resuming at the first own id skips the bases next time.
         if (!adapter.continueFlowOut()) return first;
      }

      Vyr::AttributeId resumeAt = 0;
      Own<T>::any([&]<class A>() {
         if (A::id < start) return false;
         // With ids 10, 11 and 12, a failure at 11 resumes at 11, while a pause after 10 also
         // gives 11. After 12 nothing is left here, so the result stays 0, and a derived level
         // makes its own check before going on.
         if (!flushAttribute<A>(adapter, flowOut)) {
            resumeAt = A::id;
         } else if (A::id != last && !adapter.continueFlowOut()) {
            resumeAt = A::id + 1;
         }
         return resumeAt != 0;
      });
      return resumeAt;
   }
}

}  // namespace detail

template <class T>
Vyr::AttributeId flush(StateAdapter<T>& adapter, Vyr::AttributeId start) {
   Vyr::Ptr<FlowOut<T>> const flowOut = adapter.flowOut();
   if (!flowOut) return 0;
   Vyr::EntityAdapter::HandlingScheduledFlowOutAnchor const flushing(adapter, true);

   // A retry bit left by an earlier flush would otherwise stop this one at its first attribute.
   flowOut->vyrDataBitsIs(flowOut->vyrDataBits().without(FlowOut<T>::DataBit::retry));
   while (!flowOut->pendingAbort().empty()) {
      Vyr::AttributeId const id = flowOut->pendingAbort().front();
      adapter.sendTransactionMarker(id, Vyr::StreamAdapter::AttrTransactionType::pendingAbort, 0);
      flowOut->pendingAbortDel(id);
   }
   return detail::flushLevel<T>(adapter, *flowOut, start);
}

}  // namespace kit
