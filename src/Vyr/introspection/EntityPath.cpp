// An entity's place in its tree, as a descriptor and as text.
#include <cctype>

#include "Vyr/core/Dir.h"
#include "Vyr/introspection/VyrType.h"

namespace Vyr {
namespace {

// Percent-encoding; a lone "%" is the empty name.
String8 escaped(Name const& name) {
   if (name.empty()) return "%";
   std::string text;
   for (char const each : name) {
      auto const code = static_cast<unsigned char>(each);
      if ((code < 0x80 && std::isalnum(code)) || each == '_' || each == '-' || each == '.') {
         text += each;
      } else {
         text += format("%%%02X", code).view();
      }
   }
   return text;
}

// Below a Dir a step is the name; to a child, the attribute; to an entry, the attribute and the
// name. The root directory contributes nothing, so that paths below it start with a slash.
template <class Spell>
String8 pathOf(Entity const& entity, Spell spell) {
   if (&entity == Dir::root()) return "/";
   Entity const* const parent = entity.vyrRawParent();
   if (!parent) return spell(entity.name());

   String8 const above = parent == Dir::root() ? String8("/") : pathOf(*parent, spell) + "/";
   if (dynamic_cast<Dir const*>(parent)) return above + spell(entity.name());
   Ptr<VyrAttr const> const attr = entity.parentAttr();
   String8 const step = above + parent->attributeString(entity.parentAttrId());
   bool const keyed = attr ? attr->isCollection() : !entity.name().empty();
   return keyed ? step + "/" + spell(entity.name()) : step;
}

}  // namespace

Ptr<VyrAttr const> Entity::parentAttr() const {
   Entity const* const owner = vyrRawParent();
   return owner ? owner->fwkType()->attribute(parentAttrId()) : nullptr;
}

EntityUriPath Entity::uriPath() const { return EntityUriPath(pathOf(*this, escaped)); }

String8 Entity::fullName() const {
   return pathOf(*this, [](Name const& name) -> String8 { return name; });
}

}  // namespace Vyr
