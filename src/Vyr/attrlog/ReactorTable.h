// The adapters of one connection, by entity id.
//
// Every record needs a lookup, and ids are issued in sequence. So neighbouring ids share a page,
// and the pages used lately are found without a search: each has one place among the shortcuts, by
// its number, so that as many neighbouring pages as there are shortcuts never displace each other.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <map>

#include "Vyr/attrlog/StreamAdapter.h"

namespace Vyr::NboAttrLog {

class VYR_API ReactorTable {
 public:
   std::size_t size() const { return size_; }

   // Null for an unknown id. The table keeps the reference.
   StreamAdapter* find(EntityId id) const {
      Slot const* const found = slotOf(id);
      return found ? found->adapter.get() : nullptr;
   }
   // Asks the CPU for the id's adapter and for the start of its entity, whose address would
   // otherwise come only with the adapter. Moves the shortcuts as `find` does, and no more.
   void prefetch(EntityId id) const {
      if (Slot const* const found = slotOf(id)) {
         __builtin_prefetch(found->adapter.get());
         __builtin_prefetch(found->entity);
      }
   }
   // The id must be free.
   void insert(EntityId id, StreamAdapter& adapter);
   // Returns the adapter that has left, or null.
   Ptr<StreamAdapter> erase(EntityId id) noexcept;

   // The visitor must leave the table as it is.
   template <class Visitor>
   void forEach(Visitor visitor) const {
      for (auto const& [key, page] : pages_) {
         for (Slot const& each : page.slots) {
            if (each.adapter) visitor(*each.adapter);
         }
      }
   }
   // The table is empty before the first adapter is released.
   void clear() noexcept;

 private:
   static constexpr std::uint64_t slotsPerPage = 64;
   // The lowest bit is no part of the slot, so that the odd ids fill their pages.
   static constexpr std::uint64_t slotBits = (slotsPerPage - 1) << 1;
   static constexpr int pageShift = std::countr_one(slotBits | 1);
   static constexpr std::size_t shortcuts = 64;

   struct Slot {
      Ptr<StreamAdapter> adapter;
      // Where the adapter's entity lay when it came in. It may have moved to another since, and
      // that one may be gone: so this is only ever fetched early, never read through.
      Entity const* entity = nullptr;
   };
   struct Page {
      std::size_t used = 0;
      std::array<Slot, slotsPerPage> slots;
   };
   struct Shortcut {
      std::uint64_t key = 0;
      Page* page = nullptr;  // null if there is no page of that key
   };

   static std::uint64_t pageKey(EntityId id) { return id.value() & ~slotBits; }
   static std::size_t slot(EntityId id) { return (id.value() & slotBits) >> 1; }
   Shortcut& shortcutFor(EntityId id) const {
      return shortcuts_[(id.value() >> pageShift) % shortcuts];
   }
   Page* findPage(EntityId id) const;
   Slot* slotOf(EntityId id) const {
      Shortcut const& shortcut = shortcutFor(id);
      Page* const page = shortcut.key == pageKey(id) ? shortcut.page : findPage(id);
      return page ? &page->slots[slot(id)] : nullptr;
   }

   // Each holds 0 or a key whose place it is. So at first they say that there is no page of key 0,
   // which is true, and match no other key.
   mutable std::array<Shortcut, shortcuts> shortcuts_{};
   // A tree, because the peer chooses ids and could choose them to share a hash bucket.
   mutable std::map<std::uint64_t, Page> pages_;
   std::size_t size_ = 0;
};

}  // namespace Vyr::NboAttrLog
