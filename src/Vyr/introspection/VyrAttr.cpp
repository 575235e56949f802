// Building and deriving attribute descriptors.
#include "Vyr/introspection/VyrAttr.h"

#include "Vyr/introspection/VyrType.h"

namespace Vyr {

VyrAttr::VyrAttr(Name name, VyrType const* owner, VyrType const* valueType, AttrFlags const& flags,
                 AttributeId id)
      : id_(id), name_(std::move(name)), owner_(owner), valueType_(valueType) {
   details_.flags = flags;
}

Ptr<VyrAttr> VyrAttr::deriveFor(Ptr<VyrType> const& derived) const {
   VyrAttr& node = *derived->type_Attr();
   node.attrDel(name_);
   return node.attrIs(name_, valueType_, keyAttr().get(), this, flags(), id_);
}

Ptr<VyrAttr> VyrAttr::attrIs(Name name, Ptr<VyrType const> const& valueType, VyrAttr* key,
                             VyrAttr const* model, AttrFlags const& flags, AttributeId id) {
   Ptr<VyrAttr> added = new VyrAttr(std::move(name), owner_, valueType.get(), flags, id);
   if (model) added->details_ = model->details_;
   added->details_.flags = flags;
   added->details_.keyAttr = key;
   attrs_.insert(*added);
   return added;
}

void VyrAttr::keyTypeIs(Ptr<VyrType> const& type) { details_.keyType = type.get(); }
void VyrAttr::keyArgIndexIs(unsigned index) { details_.keyArgIndex = index; }
void VyrAttr::keyNameIs(Name name) { details_.keyName = std::move(name); }

void VyrAttr::introspectionFlagsIs(VyrAttrIntrospectionFlags flags) {
   details_.introspectionFlags = flags;
}

void VyrAttr::constructorArgTypeQEnq(Name typeName) {
   details_.argumentTypes.push_back(std::move(typeName));
}

void VyrAttr::constructorArgNameQEnq(Name name) {
   details_.argumentNames.push_back(std::move(name));
}

}  // namespace Vyr
