// The pages of the table of adapters.
#include "Vyr/attrlog/ReactorTable.h"

namespace Vyr::NboAttrLog {

ReactorTable::Page* ReactorTable::findPage(EntityId id) const {
   auto const found = pages_.find(pageKey(id));
   Page* const page = found == pages_.end() ? nullptr : &found->second;
   shortcutFor(id) = {pageKey(id), page};
   return page;
}

void ReactorTable::insert(EntityId id, StreamAdapter& adapter) {
   Shortcut& shortcut = shortcutFor(id);
   if (shortcut.key != pageKey(id) || !shortcut.page)
      shortcut = {pageKey(id), &pages_[pageKey(id)]};
   shortcut.page->slots[slot(id)] = {&adapter, adapter.vyrNotifierEntity()};
   ++shortcut.page->used;
   ++size_;
}

Ptr<StreamAdapter> ReactorTable::erase(EntityId id) noexcept {
   if (!find(id)) return nullptr;
   Shortcut& shortcut = shortcutFor(id);  // the search has left it at this id's page
   Ptr<StreamAdapter> adapter = std::exchange(shortcut.page->slots[slot(id)], {}).adapter;
   --size_;
   if (--shortcut.page->used == 0) {
      pages_.erase(shortcut.key);
      shortcut.page = nullptr;
   }
   return adapter;
}

void ReactorTable::clear() noexcept {
   auto const released = std::exchange(pages_, {});
   shortcuts_ = {};
   size_ = 0;
}

}  // namespace Vyr::NboAttrLog
