// A directory of entities of any type, by name. Below Dir::root() entities have a path by which
// text can refer to them.
//
//    Vyr::Dir::root()->entryIs(phyBcmDirFactory("linecard1"));    // now "/linecard1"
#pragma once

#include "Vyr/core/Entity.h"
#include "Vyr/core/HashMap.h"

namespace Vyr {

class VYR_API Dir : public Entity {
 public:
   class Entry : public PtrInterface {
    public:
      enum class State {
         local = 0,   // nothing is known of a peer
         synced = 3,  // a peer's first copy of the entity has arrived whole
      };

      explicit Entry(Ptr<Entity> entity) : entity_(std::move(entity)) {}

      Ptr<Entity> const& entity() const { return entity_; }
      State entryState() const { return state_; }
      void entryStateIs(State state) { state_ = state; }

      Name fwkKey() const { return entity_->name(); }
      Entry* fwkHmNext() const { return next_.get(); }
      void fwkHmNextIs(Entry* next) { next_ = next; }

    private:
      State state_ = State::local;
      Ptr<Entity> entity_;
      Ptr<Entry> next_;
   };

   using Entity::Entity;

   VyrType const* fwkType() const override;
   static VyrType* _fwkType();

   // The process's root directory. It is never destroyed.
   static Dir* root();

   HashMap<Entry, Name> const& entry() const { return entries_; }
   // Null if the name is absent.
   Ptr<Entry> entry(Name const& name) const { return entries_.find(name); }
   // Owns `entity` from now on, under its name. Throws NameInUseException if another has that name,
   // RangeException if it is null, has a parent, or is this directory or above it.
   Ptr<Entry> entryIs(Ptr<Entity> const& entity);
   // Returns the entity that has left, or null if the name is absent.
   Ptr<Entity> entryDel(Name const& name);

 private:
   HashMap<Entry, Name> entries_;
};

}  // namespace Vyr
