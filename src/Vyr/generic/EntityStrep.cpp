// From a path back to its entity: the inverse of Entity::uriPath().
#include "Vyr/generic/EntityStrep.h"

#include <charconv>

#include "Vyr/core/Dir.h"
#include "Vyr/generic/Exceptions.h"
#include "Vyr/generic/GenericIf.h"

namespace Vyr {
namespace {

// The steps of a path, each behind its slash.
class Steps {
 public:
   explicit Steps(String8 const& path) : path_(path), rest_(path == "/" ? "" : path_.view()) {
      if (path.empty()) refuse();
   }

   bool done() const { return rest_.empty(); }

   Name next() {
      if (!rest_.starts_with('/')) refuse();
      std::string_view const step = rest_.substr(1, rest_.find('/', 1) - 1);
      rest_.remove_prefix(1 + step.size());
      if (step.empty()) refuse();
      return step == "%" ? Name() : unescaped(step);
   }

   [[noreturn]] void refuse() const {
      throwRangeException("no entity has the path " + valueToStrep(path_));
   }

 private:
   Name unescaped(std::string_view step) const {
      std::string name;
      for (char const *it = step.data(), *const end = it + step.size(); it != end;) {
         auto code = static_cast<unsigned char>(*it++);
         if (code == '%') {
            if (end - it < 2 || std::from_chars(it, it + 2, code, 16).ptr != it + 2) refuse();
            it += 2;
         }
         name += static_cast<char>(code);
      }
      return name;
   }

   String8 path_;
   std::string_view rest_;
};

// An entry is named after its key: by the key itself if that is a name, else by its string form.
Ptr<GenericIf const> keyOf(VyrAttr const& collection, Name const& entryName) {
   VyrType const& type = *collection.keyType();
   return &type == Name::_fwkType() ? type.genericIf(&entryName, true)
                                    : type.genericIf(entryName, true);
}

// What `above` owns under the next step or two; null if nothing.
Ptr<Entity> below(Entity& above, Steps& steps) {
   if (auto const* dir = dynamic_cast<Dir const*>(&above)) {
      auto const entry = dir->entry(steps.next());
      return entry ? entry->entity() : nullptr;
   }

   Ptr<VyrAttr const> const attr = above.fwkType()->type_Attr()->attr(steps.next());
   if (!attr || !attr->isInstantiating()) return nullptr;
   auto const key = attr->isCollection() ? keyOf(*attr, steps.next()) : nullptr;
   auto const owned =
         VyrType::genericIf(&above, true)
               ->attributeOp({attr->id(), GenericIf::AttributeOp::opGet}, key, nullptr);
   return owned ? static_cast<Entity*>(owned->voidPtrIs(Entity::_fwkType())) : nullptr;
}

}  // namespace

String8 valueToStrep(Ptr<Entity const> const& entity) {
   return entity ? entity->uriPath().text() : "''";
}

Ptr<Entity> entityAt(EntityUriPath const& path) {
   Ptr<Entity> entity = Dir::root();
   for (Steps steps(path.text()); !steps.done();) {
      entity = below(*entity, steps);
      if (!entity) steps.refuse();
   }
   return entity;
}

void throwCannotConvert(Entity const& entity, VyrType const& type) {
   throw TypeException("cannot convert " + entity.uriPath().text() + " from " +
                       entity.fwkType()->fullName() + " to " + type.fullName());
}

}  // namespace Vyr
