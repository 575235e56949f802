// The string form of a reference to an entity: its uriPath(), or '' for none.
//
//    auto phy = Vyr::strepToValue<Vyr::Ptr<PhyBcm>>("/linecard1/phy/phy0");
//
// Only the path of an entity below Dir::root(), which starts with a slash, leads back to it.
#pragma once

#include "Vyr/core/Strep.h"
#include "Vyr/introspection/VyrType.h"

namespace Vyr {

VYR_API String8 valueToStrep(Ptr<Entity const> const& entity);

// Throws RangeException if no entity has that path.
VYR_API Ptr<Entity> entityAt(EntityUriPath const& path);

// Throws TypeException.
[[noreturn]] VYR_API void throwCannotConvert(Entity const& entity, VyrType const& type);

// Throws RangeException if no entity has the path, TypeException if one that is no T has.
template <std::derived_from<Entity> T>
Ptr<T> sequenceToValue(String8::IteratorConst& it, String8::IteratorConst const& end,
                       Ptr<T>* /*type*/) {
   String8 const path = sequenceToValue(it, end, static_cast<String8*>(nullptr));
   if (path.empty()) return nullptr;
   Ptr<Entity> const entity = entityAt(EntityUriPath(path));
   Ptr<T> typed = dynamicCast<T>(entity);
   if (!typed) throwCannotConvert(*entity, *T::_fwkType());
   return typed;
}

}  // namespace Vyr
