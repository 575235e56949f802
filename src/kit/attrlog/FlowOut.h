// What an adapter of type T still owes its output: a bit for each attribute, and for a collection
// whether its full pass is done and which keys have been touched since.
#pragma once

#include <optional>

#include "Vyr/attrlog/EntityAdapter.h"
#include "kit/AttributeList.h"

namespace kit {

template <class Key>
class VYR_API DirtyKey : public Vyr::PtrInterface {
 public:
   DirtyKey(Key key, bool value) : key_(std::move(key)), value_(value) {}

   // Stored and handed back; it is presence that makes a key dirty.
   bool value() const { return value_; }
   void valueIs(bool value) { value_ = value; }

   // Whether the peer holds nothing at the key from this end: no entry of this end's there has
   // been on the link since the key was marked, and the peer has not named it.
   bool unheard() const { return unheard_; }
   void unheardIs(bool unheard) { unheard_ = unheard; }

   Key const& fwkKey() const { return key_; }
   DirtyKey* fwkHmNext() const { return next_.get(); }
   void fwkHmNextIs(DirtyKey* next) { next_ = next; }

 private:
   Vyr::Ptr<DirtyKey> next_;
   Key key_;
   bool value_;
   bool unheard_ = false;
};

template <class Key>
class VYR_API DirtyKeySet : public Vyr::HashMap<DirtyKey<Key>, Key, bool> {
 public:
   // Throws NameInUseException if the key is in the set.
   Vyr::Ptr<DirtyKey<Key>> add(Key const& key, bool value) {
      Vyr::Ptr added(new DirtyKey<Key>(key, value));
      this->insert(*added);
      return added;
   }

   void mark(Key const& key, bool value) {
      if (auto* const existing = this->find(key)) {
         existing->valueIs(value);
      } else {
         add(key, value);
      }
   }

   // Both return the key's value, or false if it was not in the set.
   bool unmark(Key const& key) {
      auto const removed = this->erase(key);
      return removed && removed->value();
   }
   bool unmark(Vyr::HashMapIterator<DirtyKey<Key>> const& it) { return it && unmark(it->fwkKey()); }

   // Where the last walk over the keys stopped, so that the next can resume there.
   std::optional<Key> const& walkStoppedAt() const { return walkStoppedAt_; }
   void walkStoppedAtIs(std::optional<Key> key) { walkStoppedAt_ = std::move(key); }

   // Whether the removal of an entry that the peer made, which has had to wait, is owed before the
   // first announcement of a new entry under the key.
   bool owesRemoval(Key const& key) const { return owed_.find(key) != nullptr; }
   void owesRemovalIs(Key const& key, bool owes) {
      if (!owes) {
         owed_.erase(key);
      } else if (!owed_.find(key)) {
         Vyr::Ptr added(new DirtyKey<Key>(key, true));
         owed_.insert(*added);
      }
   }
   // Takes over what another set owes, as a fresh flow-out takes over from the one it replaces.
   void owesRemovalsOf(DirtyKeySet const& other) {
      for (auto const& each : other.owed_) owesRemovalIs(each->fwkKey(), true);
   }

   // What the marks that answer the peer have cost since the set was last empty.
   struct Answers {
      std::size_t marks = 0;
      std::size_t bytes = 0;
   };
   Answers& answers() { return answers_; }

 private:
   std::optional<Key> walkStoppedAt_;
   Answers answers_;
   Vyr::HashMap<DirtyKey<Key>, Key, bool> owed_;
};

// One level's dirty word. An attribute's bit says that it is dirty; a collection's, that it has
// synced.
class VYR_API DirtyWord {
 public:
   std::uint32_t word() const { return word_; }

   template <class A>
   bool bit() const {
      return (word_ & mask<A>()) != 0;
   }
   template <class A>
   void bitIs(bool on) {
      word_ = on ? word_ | mask<A>() : word_ & ~mask<A>();
   }

 private:
   // The lowest level leaves bit 0 to Entity.
   template <class A>
   static constexpr std::uint32_t mask() {
      constexpr int firstOrdinal = 2;
      constexpr int index = A::id % Vyr::idsPerLevel - firstOrdinal +
                            (DerivesDirectlyFromEntity<typename A::Owner> ? 1 : 0);
      static_assert(index < 32, "a level has more attributes than its dirty word has bits");
      return std::uint32_t{1} << index;
   }

   std::uint32_t word_ = 0;
};

template <class T>
class VYR_API FlowOut;

namespace detail {

class VYR_API FlowOutRoot : public Vyr::NboAttrLog::FlowOut {
 public:
   using Vyr::NboAttrLog::FlowOut::FlowOut;

   template <class A>
   using KeySet = DirtyKeySet<typename A::Key>;
};

template <class T>
using FlowOutBelow =
      std::conditional_t<DerivesDirectlyFromEntity<T>, FlowOutRoot, FlowOut<typename T::Base>>;

// Holds one level's dirty word, and beside it a word whose bit for a child says that the removal
// of a child that the peer made is owed before the first announcement of a new one. The dirty word
// is also known by its level, counted from the first below Entity: a PHY's own is
// vyrDirtyBitSet3(), of class VyrDirtyBitSet3.
template <int number, class Word, class Below>
struct VYR_API NumberedWord : Below {
   using Below::Below;
   Word bits;
   DirtyWord removals;
};

// clang-format off
#define KIT_NUMBERED_WORD(N)                                \
   template <class Word, class Below>                       \
   struct VYR_API NumberedWord<N, Word, Below> : Below {    \
      using Below::Below;                                   \
      using VyrDirtyBitSet##N = Word;                       \
      Word& vyrDirtyBitSet##N() { return bits; }            \
      Word bits;                                            \
      DirtyWord removals;                                   \
   };
KIT_NUMBERED_WORD(0)
KIT_NUMBERED_WORD(3)
KIT_NUMBERED_WORD(4)
#undef KIT_NUMBERED_WORD
// clang-format on

template <class T>
using FlowOutLevel = NumberedWord<T::level - Vyr::Entity::level - 1,
                                  typename T::Attr::template DirtyBits<DirtyWord>,
                                  typename T::Attr::template DirtyKeys<FlowOutBelow<T>>>;

}  // namespace detail

template <class T>
class VYR_API FlowOut : public detail::FlowOutLevel<T> {
   using Below = detail::FlowOutLevel<T>;

 public:
   // Owes the attributes from `first` on.
   FlowOut(Vyr::Ptr<Vyr::NboAttrLog::Out> const& out, Vyr::Ptr<Vyr::StreamAdapter> const& adapter,
           Vyr::ConnectDesc const& description, bool skipFullPass, Vyr::AttributeId first)
         : Below(out, adapter, description, skipFullPass, first) {
      Own<T>::forEach([&]<class A>() {
         bool const owed = static_cast<std::uint32_t>(first) <= static_cast<std::uint32_t>(A::id);
         this->bits.template bitIs<A>(CollectionAttribute<A> ? !owed : owed);
      });
   }

   // A fresh flow-out owes everything, but what the peer made and this end removed can only go
   // with the removals that are owed, so those are taken over from the flow-out that it replaces.
   void owesRemovalsOf(FlowOut const& old) {
      All<T>::forEach([&]<class A>() {
         using Level = kit::FlowOut<typename A::Owner>;
         if constexpr (CollectionAttribute<A>) {
            A::dirtyKeys(static_cast<Level&>(*this))
                  .owesRemovalsOf(A::dirtyKeys(static_cast<Level const&>(old)));
         } else if constexpr (ChildAttribute<A>) {
            auto& removals = static_cast<Level&>(*this).removals;
            removals.template bitIs<A>(static_cast<Level const&>(old).removals.template bit<A>());
         }
      });
   }

   bool hasDirtyAttributes() const override {
      return Below::hasDirtyAttributes() || Own<T>::any([&]<class A>() {
                if constexpr (CollectionAttribute<A>) {
                   return !A::dirtyKeys(*this).empty() || !this->bits.template bit<A>();
                } else {
                   return this->bits.template bit<A>();
                }
             });
   }
};

// The adapter's flow-out, seen at the level that declares A; null if it has none.
template <class A>
FlowOut<typename A::Owner>* flowOutFor(Vyr::StreamAdapter const& adapter) {
   return static_cast<FlowOut<typename A::Owner>*>(adapter.flowOut().get());
}

}  // namespace kit
