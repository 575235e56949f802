// The framework's directory.
#include "Vyr/core/Dir.h"

#include "Vyr/core/Exception.h"
#include "Vyr/core/Strep.h"

namespace Vyr {

Dir* Dir::root() {
   static Dir* const root = [] {
      auto* dir = new Dir(Name());
      dir->referencesLeak();
      return dir;
   }();
   return root;
}

Ptr<Dir::Entry> Dir::entryIs(Ptr<Entity> const& entity) {
   if (!entity) throwNullValidPtr();
   Borrowed const self(this);  // it may be under construction
   // Adding the same entity again returns its entry and changes nothing. This comes before the
   // parent check, which an entity already held here would fail.
   if (Ptr<Entry> existing = entry(entity->name())) {
      if (existing->entity() == entity) return existing;
      throwNameInUseException("the directory already has an entry " + valueToStrep(entity->name()));
   }
   if (entity->parent() || entity == root()) {
      throwRangeException(entity->fullName() + " already has its place");
   }
   // An entity without a parent can still be the top of this directory's own tree; taking it in
   // would close a loop that walks up the parents never leave.
   for (Entity const* above = this; above; above = above->vyrRawParent()) {
      if (above == entity.get()) throwRangeException("a directory cannot contain itself");
   }

   Ptr<Entry> added = new Entry(entity);
   entries_.insert(*added);
   entity->parentIs(this);
   vyrVersionInc();
   return added;
}

Ptr<Entity> Dir::entryDel(Name const& name) {
   // This pointer keeps the entry, and through it the entity, alive once the map has let go.
   Ptr<Entry> const removed = entries_.erase(name);
   if (!removed) return nullptr;
   vyrVersionInc();
   removed->entity()->parentIs(nullptr);
   return removed->entity();
}

}  // namespace Vyr
