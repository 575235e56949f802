// An entity's attribute-log hooks. No type has a state adapter yet.
#include "Vyr/core/Exception.h"
#include "Vyr/introspection/VyrType.h"

namespace Vyr {

class Entity::VyrNboAttrLogSa : public PtrInterface::NotifieeConst {};

using Adapter = Entity::VyrNboAttrLogSa;
using NboAttrLog::Out;

Ptr<Adapter> Entity::vyrNboAttrLogSa(Ptr<Out const> const&) const { return nullptr; }
Ptr<Adapter> Entity::vyrNboAttrLogSa(Ptr<Out const> const&) { return nullptr; }
Ptr<Adapter> Entity::vyrNboAttrLogSaForMsgChannel(Ptr<Adapter> const&) const { return nullptr; }
Ptr<Adapter> Entity::vyrNboAttrLogSaDel(Ptr<Out const> const&) { return nullptr; }

ValidPtr<Adapter> Entity::vyrNboAttrLogSaIs(Vyr_BitSet, unsigned, Ptr<Out> const&, PtrInterface*) {
   throwInternalException(fullName() + " cannot be replicated");
}

void VyrType::childAttrLogIs(Ptr<VyrAttr const> const&, Ptr<PtrInterface> const&,
                             Ptr<Out> const&) const {
   throwInternalException(fullName() + " cannot be replicated");
}

}  // namespace Vyr
