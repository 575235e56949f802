// The pages of the table of adapters.
#include "Vyr/attrlog/ReactorTable.h"

namespace Vyr::NboAttrLog {

ReactorTable::Page* ReactorTable::findPage(EntityId id) const {
   lastKey_ = pageKey(id);
   auto const found = pages_.find(lastKey_);
   return lastPage_ = found == pages_.end() ? nullptr : &found->second;
}

void ReactorTable::insert(EntityId id, StreamAdapter& adapter) {
   if (pageKey(id) != lastKey_ || !lastPage_) {
      lastPage_ = &pages_[pageKey(id)];
      lastKey_ = pageKey(id);
   }
   lastPage_->slots[slot(id)] = &adapter;
   ++lastPage_->used;
   ++size_;
}

Ptr<StreamAdapter> ReactorTable::erase(EntityId id) noexcept {
   if (!find(id)) return nullptr;
   Ptr<StreamAdapter> adapter = std::move(lastPage_->slots[slot(id)]);
   --size_;
   if (--lastPage_->used == 0) {
      pages_.erase(lastKey_);
      lastPage_ = nullptr;
   }
   return adapter;
}

void ReactorTable::clear() noexcept {
   auto const released = std::exchange(pages_, {});
   lastPage_ = nullptr;
   size_ = 0;
}

}  // namespace Vyr::NboAttrLog
