// Type descriptors and the registry of their full names.
#include "Vyr/introspection/VyrType.h"

#include <algorithm>
#include <map>

#include "Vyr/core/Exception.h"

namespace Vyr {
namespace {

// Never destroyed: links may still be receiving while the process exits.
std::map<Name, VyrType const*>& typesByFullName() {
   static auto* const types = new std::map<Name, VyrType const*>;
   return *types;
}

}  // namespace

VyrType::VyrType(Name name, VyrType* /*enclosing*/, VyrType* base, VyrTypeFlags const& flags)
      : name_(std::move(name)),
        fullName_(name_),

        base_(base),
        flags_(flags),
        node_(new VyrTypeAttr(name_, this)) {}

VyrType::~VyrType() = default;

bool VyrType::constructedAlike(Entity const& a, Entity const& b) const {
   return a.name() == b.name();
}

Ptr<Entity> VyrType::newEntity(Name const& /*name*/, Dir* /*dir*/) const {
   throwInternalException("cannot make a " + fullName_ + " from a name");
}

Ptr<Entity> VyrType::newEntity(Ptr<NboAttrLog::In> const& /*in*/, Vyr_BitSet /*flags*/,
                               unsigned /*value*/, PtrInterface* /*owner*/) const {
   throwInternalException("cannot make a " + fullName_ + " from a record");
}

void VyrType::typeNodeIs(VyrType const* type, Name const& fullName) {
   type->fullName_ = fullName;
   typesByFullName()[fullName] = type;
}

VyrType const* VyrType::typeNode(Name const& fullName) {
   auto const found = typesByFullName().find(fullName);
   return found == typesByFullName().end() ? nullptr : found->second;
}

void VyrType::typeFlagsDoEmbeddedWriteConstraints() const {
   if (isEntity() && flags_.has({TypeFlag::enumeration, TypeFlag::passedByValue})) {
      throwRangeException(fullName_ + " cannot be both an entity and a value");
   }
}

void VyrType::isEntityIs(bool isEntity) {
   flags_.set(TypeFlag::entity, isEntity);
   typeFlagsDoEmbeddedWriteConstraints();
}

Ptr<VyrAttr const> VyrType::attribute(AttributeId id) const {
   auto const found = std::find_if(attributes_.begin(), attributes_.end(),
                                   [id](auto const& each) { return each->id() == id; });
   return found == attributes_.end() ? nullptr : *found;
}

void VyrType::attributeQEnq(Ptr<VyrAttr> const& attr) {
   std::erase_if(attributes_, [&](auto const& each) { return each->name() == attr->name(); });
   attributes_.push_back(attr);
}

}  // namespace Vyr
