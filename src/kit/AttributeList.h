// Turns a type's attribute list into traits (see Attribute.h) and into the families of named
// members that relays, adapters, flow-outs and generic interfaces have. Only names are made here:
// each member forwards to a template that does the work.
//
//    #define FAN_ATTRIBUTES(X) X(258, speed, Speed, Value, unsigned short) X(259, ...
//
//    struct Fan::Attr : kit::Attributes {
//       KIT_ATTRIBUTES(Fan, FAN_ATTRIBUTES)
//    };
//
// A row is: id, name, Name, kind (Value, Reference, Child or Collection), type. The entity must
// have `speed()`, `speedIs()` and the field `speed_`, and its notifiee interface `onSpeed()`.
#pragma once

#include "kit/Attribute.h"

namespace kit {

template <class Ignored, class... Traits>
using ListAfter = List<Traits...>;

template <class Key>
class VYR_API DirtyKey;

}  // namespace kit

// clang-format off
#define KIT_ATTRIBUTES(Entity, LIST)                                                               \
   using Self = Entity;                                                                            \
   LIST(KIT_TRAIT)                                                                                 \
   using Own = kit::ListAfter<void LIST(KIT_LIST_ITEM)>;                                           \
   static_assert(Own::idsAscend(), "the rows of an attribute list ascend by id");                  \
   template <class Below>                                                                          \
   struct VYR_HIDDEN Hooks : Below { using Below::Below; LIST(KIT_HOOK) };                         \
   template <class Below>                                                                          \
   struct VYR_HIDDEN Notices : Below { using Below::Below; LIST(KIT_NOTICE) };                     \
   template <class Below> struct Handlers : Below { using Below::Below; LIST(KIT_HANDLER) };       \
   template <class Below> struct DirtyBits : Below { using Below::Below; LIST(KIT_DIRTY_BIT) };    \
   template <class Below> struct DirtyKeys : Below { using Below::Below; LIST(KIT_DIRTY_KEYS) };

#define KIT_LIST_ITEM(id, attr, Attr, kind, T) , attr
#define KIT_TRAIT(id, attr, Attr, kind, T) KIT_TRAIT_##kind(id, attr, Attr, T)
#define KIT_HOOK(id, attr, Attr, kind, T) KIT_HOOK_##kind(attr, Attr, T)
#define KIT_NOTICE(id, attr, Attr, kind, T) KIT_NOTICE_##kind(attr, Attr, T)
#define KIT_HANDLER(id, attr, Attr, kind, T) KIT_HANDLER_##kind(attr, Attr, T)
#define KIT_DIRTY_BIT(id, attr, Attr, kind, T) KIT_DIRTY_BIT_##kind(attr, Attr)
#define KIT_DIRTY_KEYS(id, attr, Attr, kind, T) KIT_DIRTY_KEYS_##kind(attr, Attr, T)

// Traits.
#define KIT_TRAIT_MEMBERS(attr, Attr)                                                              \
   static constexpr char const* name = #attr;                                                      \
   static auto& field(Self& owner) { return owner.attr##_; }                                       \
   static decltype(auto) get(Self const& owner, auto const&... key) { return owner.attr(key...); } \
   static auto is(Self& owner, auto const&... arguments) { return owner.attr##Is(arguments...); }  \
   static void on(auto& listener, auto const&... key) { listener.on##Attr(key...); }
#define KIT_TRAIT_DELETER(attr)                                                                    \
   static auto del(Self& owner, auto const&... key) { return owner.attr##Del(key...); }
#define KIT_TRAIT_Value(id, attr, Attr, T)                                                         \
   struct attr : kit::Attribute<Self, id, kit::Kind::value, T> { KIT_TRAIT_MEMBERS(attr, Attr) };
#define KIT_TRAIT_Reference(id, attr, Attr, T)                                                     \
   struct attr : kit::Attribute<Self, id, kit::Kind::reference, T> {                               \
      KIT_TRAIT_MEMBERS(attr, Attr)                                                                \
   };
#define KIT_TRAIT_Child(id, attr, Attr, T)                                                         \
   struct attr : kit::Attribute<Self, id, kit::Kind::child, T> {                                   \
      KIT_TRAIT_MEMBERS(attr, Attr)                                                                \
      KIT_TRAIT_DELETER(attr)                                                                      \
   };
#define KIT_TRAIT_Collection(id, attr, Attr, T)                                                    \
   struct attr : kit::Attribute<Self, id, kit::Kind::collection, T> {                              \
      KIT_TRAIT_MEMBERS(attr, Attr)                                                                \
      KIT_TRAIT_DELETER(attr)                                                                      \
      using Key = kit::KeyOf<T>;                                                                   \
      static auto& deferred(auto& notifiee) { return notifiee.attr##Deferred; }                    \
      static auto& dirtyKeys(auto& flowOut) { return flowOut.vyrIs##Attr##Dirty; }                 \
   };

// Hooks: a relay's overrides of the notifiee interface.
#define KIT_HOOK_Value(attr, Attr, T) void on##Attr() override { this->template relay<attr>(); }
#define KIT_HOOK_Reference KIT_HOOK_Value
#define KIT_HOOK_Child KIT_HOOK_Value
#define KIT_HOOK_Collection(attr, Attr, T)                                                         \
   KIT_HOOK_Value(attr, Attr, T)                                                                   \
   void on##Attr(kit::KeyOf<T> key) override { this->template relay<attr>(key); }

// Notices: a generic interface's handlers.
#define KIT_NOTICE_Value(attr, Attr, T) void on##Attr() { this->template handle<attr>(); }
#define KIT_NOTICE_Reference KIT_NOTICE_Value
#define KIT_NOTICE_Child KIT_NOTICE_Value
#define KIT_NOTICE_Collection(attr, Attr, T)                                                       \
   KIT_NOTICE_Value(attr, Attr, T)                                                                 \
   void on##Attr(kit::KeyOf<T> key) { this->template handle<attr>(key); }

// Handlers: a state adapter's outbound operations.
#define KIT_HANDLER_Value(attr, Attr, T) virtual void on##Attr() { this->template handle<attr>(); }
#define KIT_HANDLER_Reference KIT_HANDLER_Value
#define KIT_HANDLER_Child(attr, Attr, T)                                                           \
   KIT_HANDLER_Value(attr, Attr, T)                                                                \
   KIT_CHILD_ADAPTERS(attr, T)
#define KIT_HANDLER_Collection(attr, Attr, T)                                                      \
   virtual void on##Attr(kit::KeyOf<T> key) { this->template handle<attr>(key); }                  \
   void vyrHandle##Attr##SerializeSing(kit::KeyOf<T> key, Vyr::Ptr<T> const& entry) {              \
      this->template serializeEntry<attr>(key, entry);                                             \
   }                                                                                               \
   bool vyrHandle##Attr##SerializeColl() { return this->template serializeCollection<attr>(); }    \
   KIT_CHILD_ADAPTERS(attr, T)
#define KIT_CHILD_ADAPTERS(attr, T)                                                                \
   auto attr##NboAttrLogAdapterIs(Vyr::Vyr_BitSet flags, Vyr::Ptr<T> const& child, unsigned value, \
                                  Vyr::Ptr<Vyr::NboAttrLog::Out> const&, Vyr::PtrInterface* owner) { \
      return this->template childAdapterIs<attr>(flags, child, value, owner);                      \
   }                                                                                               \
   auto attr##NboAttrLogAdapterDel(Vyr::Ptr<T> const& child) {                                     \
      return this->template childAdapterDel<attr>(child);                                          \
   }                                                                                               \
   /* An adapter keeps no map of its children's: each is found through the child itself. */        \
   auto attr##NboAttrLogAdapter(Vyr::Ptr<T const> const&) const {                                  \
      return Vyr::Ptr<kit::StateAdapter<T>>();                                                     \
   }

// Dirty bits: the setters of a flow-out's dirty word.
#define KIT_DIRTY_BIT_Value(attr, Attr)                                                            \
   void vyrIs##Attr##DirtyIs(bool dirty) { this->template bitIs<attr>(dirty); }
#define KIT_DIRTY_BIT_Reference KIT_DIRTY_BIT_Value
#define KIT_DIRTY_BIT_Child KIT_DIRTY_BIT_Value
#define KIT_DIRTY_BIT_Collection(attr, Attr)                                                       \
   void vyr##Attr##HasSyncedIs(bool synced) { this->template bitIs<attr>(synced); }

// Dirty keys: a flow-out's set for each collection.
#define KIT_DIRTY_KEYS_Value(attr, Attr, T)
#define KIT_DIRTY_KEYS_Reference KIT_DIRTY_KEYS_Value
#define KIT_DIRTY_KEYS_Child KIT_DIRTY_KEYS_Value
#define KIT_DIRTY_KEYS_Collection(attr, Attr, T)                                                   \
   using VyrVyrIs##Attr##Dirty = kit::DirtyKey<kit::KeyOf<T>>;                                     \
   typename Below::template KeySet<attr> vyrIs##Attr##Dirty;                                       \
   auto newVyrIs##Attr##Dirty(kit::KeyOf<T> const& key, bool value) {                              \
      return vyrIs##Attr##Dirty.add(key, value);                                                   \
   }                                                                                               \
   void vyrIs##Attr##DirtyIs(kit::KeyOf<T> const& key, bool value) {                               \
      vyrIs##Attr##Dirty.mark(key, value);                                                         \
   }                                                                                               \
   bool vyrIs##Attr##DirtyDel(auto const& keyOrIterator) {                                         \
      return vyrIs##Attr##Dirty.unmark(keyOrIterator);                                             \
   }
// clang-format on
