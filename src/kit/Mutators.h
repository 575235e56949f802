// What a setter, a find-or-create and a delete do, for every attribute of every type.
//
// Each changes the entity first, steps its version, and notifies last. Whatever the entity lets go
// of is released only after that, so no hook that its death runs can get between a change and its
// notification.
#pragma once

#include "Vyr/core/Dispatch.h"
#include "Vyr/core/Strep.h"
#include "kit/Attribute.h"

namespace kit {

// Calls A's hook, with the key if A is a collection. The notice of a child or an entry says what
// has left its place, `leaving`, or that nothing has: what an outer notice of the owner said does
// not hold for this one. A replica that has left its place may be out of reach now.
template <class A, class... Key>
void notifyLeaving(typename A::Owner const& owner, Vyr::Entity* leaving, Key const&... key) {
   auto const notice = [&] {
      Vyr::Entity::LeavingScope const scope(leaving, owner);
      Vyr::notify(owner, A::id, [key...](auto& notifiee) { A::on(notifiee, key...); });
   };
   if (!leaving || !leaving->vyrIsReplica()) return notice();
   try {
      notice();
   } catch (...) {
      Vyr::ignoringExceptions([&] { leaving->vyrLetGoIfOutOfReach(); });
      throw;
   }
   leaving->vyrLetGoIfOutOfReach();
}

template <class A, class... Key>
void notify(typename A::Owner const& owner, Key const&... key) {
   if constexpr (InstantiatingAttribute<A>) {
      notifyLeaving<A>(owner, nullptr, key...);
   } else {
      Vyr::notify(owner, A::id, [key...](auto& notifiee) { A::on(notifiee, key...); });
   }
}

template <class A, class Value>
void assign(typename A::Owner& owner, Value const& value) {
   using Listed =
         std::conditional_t<ValueAttribute<A>, typename A::Type, Vyr::Ptr<typename A::Type>>;
   static_assert(std::is_same_v<Value, Listed>, "the setter and the attribute list differ in type");
   Value& field = A::field(owner);
   if (field == value) return;
   [[maybe_unused]] Value const old = std::exchange(field, value);
   owner.vyrVersionInc();
   notify<A>(owner);
}

// Children.

// Names `owner` as the parent of its new child or entry. The owner is lent, not counted: it may be
// under construction, with no owner of its own yet.
template <InstantiatingAttribute A>
void parentIs(typename A::Type& child, typename A::Owner& owner) {
   Vyr::Borrowed const lent(&owner);
   child.parentIs(&owner);
}

// A child that knows its parent, but that the parent does not hold.
template <ChildAttribute A, class... Key>
Vyr::Ptr<typename A::Type> newChild(typename A::Owner& owner, Key const&... key) {
   Vyr::Ptr child(new typename A::Type(key...));
   child->parentAttrIdIs(A::id);
   parentIs<A>(*child, owner);
   return child;
}

// Finds the child, or replaces it if it was made with another key, or creates it.
template <ChildAttribute A, class... Key>
Vyr::Ptr<typename A::Type> childIs(typename A::Owner& owner, Key const&... key) {
   auto const old = A::field(owner);
   if (old && isMadeWith(*old, std::tie(key...))) {
      owner.vyrVersionInc();
      return old;
   }

   auto child = newChild<A>(owner, key...);
   if (old) {
      owner.vyrVersionInc();
      old->parentIs(nullptr);
   }
   A::field(owner) = child;
   owner.vyrVersionInc();
   notifyLeaving<A>(owner, old.get());
   return child;
}

template <ChildAttribute A>
Vyr::Ptr<typename A::Type> childDel(typename A::Owner& owner) {
   auto child = std::exchange(A::field(owner), nullptr);
   if (!child) return child;
   owner.vyrVersionInc();
   child->parentIs(nullptr);
   notifyLeaving<A>(owner, child.get());
   return child;
}

// Collections. An entry's first constructor argument is its key.

template <CollectionAttribute A>
Vyr::Ptr<typename A::Type> entry(typename A::Owner const& owner, typename A::Key const& key) {
   owner.vyrReadCountInc();
   return A::get(owner).find(key);
}

// Inserts a new entry and tells nobody.
template <CollectionAttribute A, class... Arguments>
Vyr::Ptr<typename A::Type> newEntry(typename A::Owner& owner, Arguments const&... arguments) {
   Vyr::Ptr entry(new typename A::Type(arguments...));
   entry->parentAttrIdIs(A::id);
   A::field(owner).insert(*entry);
   parentIs<A>(*entry, owner);
   return entry;
}

template <class Argument, class Entry>
void checkSameArgument(Entry const& entry, typename Argument::Type const& requested) {
   using Vyr::valueToStrep;
   if (Argument::get(entry) == requested) return;
   Vyr::throwNameInUseException(
         "Reinstantiating the entity with name " + valueToStrep(entry.name()) +
         " where constructor parameter attribute _" + Argument::name +
         " has a different value of " + valueToStrep(requested) + " than the current value of " +
         valueToStrep(Argument::get(entry)) + " not allowed");
}

// Finds or creates. Throws NameInUseException if the entry was made with other arguments.
template <CollectionAttribute A, class... More>
Vyr::Ptr<typename A::Type> entryIs(typename A::Owner& owner, typename A::Key const& key,
                                   More const&... more) {
   using Arguments = Constructor<typename A::Type>;
   if (auto* const existing = A::field(owner).find(key)) {
      [&]<std::size_t... index>(std::index_sequence<index...>) {
         (checkSameArgument<typename Arguments::template At<index + 1>>(*existing, more), ...);
      }
      (std::index_sequence_for<More...>());
      owner.vyrVersionInc();
      return existing;
   }

   auto entry = newEntry<A>(owner, key, more...);
   owner.vyrVersionInc();
   notify<A>(owner, key);
   return entry;
}

template <CollectionAttribute A>
Vyr::Ptr<typename A::Type> entryDel(typename A::Owner& owner, typename A::Key const& key) {
   auto entry = A::field(owner).erase(key);
   if (!entry) return entry;
   owner.vyrVersionInc();
   entry->parentIs(nullptr);
   notifyLeaving<A>(owner, entry.get(), key);
   return entry;
}

// Deletes this very object, if the collection still holds it.
template <CollectionAttribute A>
Vyr::Ptr<typename A::Type> memberDel(typename A::Owner& owner,
                                     Vyr::Ptr<typename A::Type> const& member) {
   if (!member || member != A::field(owner).find(member->fwkKey())) return nullptr;
   return entryDel<A>(owner, member->fwkKey());
}

template <CollectionAttribute A>
void entryDelAll(typename A::Owner& owner) {
   Vyr::Borrowed const walked(&owner);  // a hook may let go of it
   for (auto const& member : A::field(owner)) memberDel<A>(owner, member);
}

// Calls `visitor` with the child, if there is one, or with each entry.
template <InstantiatingAttribute A, class Visitor>
void forEachOwned(typename A::Owner& owner, Visitor visitor) {
   if constexpr (CollectionAttribute<A>) {
      for (auto const& member : A::field(owner)) visitor(member);
   } else if (auto const child = A::field(owner)) {
      visitor(child);
   }
}

// For T's destructor: deletes the children and entries of T's own level, notifying each, whatever
// the notifiees throw. What a hook creates meanwhile is let go without a parent or a notification.
template <class T>
void deleteOwned(T& owner) noexcept {
   owner.vyrDyingIs(true);
   Own<T>::forEach([&]<class A>() {
      if constexpr (ChildAttribute<A>) {
         Vyr::ignoringExceptions([&] { childDel<A>(owner); });
      } else if constexpr (CollectionAttribute<A>) {
         for (auto const& member : A::field(owner)) {
            Vyr::ignoringExceptions([&] { memberDel<A>(owner, member); });
         }
      }
   });
   Own<T>::forEach([&]<class A>() {
      if constexpr (InstantiatingAttribute<A>) {
         forEachOwned<A>(owner, [](auto const& late) { late->parentIs(nullptr); });
      }
   });
}

}  // namespace kit
