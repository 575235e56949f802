// How a generic interface reaches its client, and its answers for attributes that it does not have.
#include "Vyr/generic/GenericIf.h"

#include "Vyr/generic/AttributeIterator.h"

namespace Vyr {

GenericIf::Client& GenericIf::client() {
   if (!client_) client_ = new Client;
   return *client_;
}

void GenericIf::callbackIs(Callback callback) {
   client().callback = callback ? new CountedCallback(std::move(callback)) : nullptr;
}

void GenericIf::heldIs(bool held) {
   client().heldIs(held);
   client_->deliverTo(*this);
}

void GenericIf::replay(Replay scope) {
   client().add(static_cast<AttributeId>(scope));
   client_->deliverTo(*this);
}

void GenericIf::onAttribute(AttributeId id) {
   Ptr<GenericIf const> noKey;
   onAttribute(id, noKey);
}

// This interface may be gone when the callback returns.
void GenericIf::onAttribute(AttributeId id, Ptr<GenericIf const>& key) {
   if (!client_) return;
   if (Ptr<CountedCallback> const callback = client_->callback) callback->call(id, key);
}

String8 GenericIf::attributeString(AttributeId id) const { return format("%d", id); }

AttributeId GenericIf::attributeId(String8 name) const { throwUnknownAttrException(name.c_str()); }

Ptr<GenericIf> GenericIf::attributeOp(AttributeOp const& op, Ptr<GenericIf const> const& /*index*/,
                                      Ptr<GenericIf> const& /*value*/) {
   throwUnknownAttrException(format("%d of %s", op.attributeId(), type()->name().c_str()).c_str());
}

using Record = GenericIf::AttributeIteratorConst;

void GenericIf::throwNoCollection(AttributeId id) const {
   throwOpNotSupportedException(attributeString(id).c_str(), AttributeOp::opGet, true);
}

Record GenericIf::attributeIteratorConst(AttributeId id) const { throwNoCollection(id); }

Record GenericIf::attributeIteratorKeyConst(AttributeId id,
                                            Ptr<GenericIf const> const& /*key*/) const {
   throwNoCollection(id);
}

GenericIf::AttributeIterator GenericIf::attributeIterator(AttributeId id) {
   return AttributeIterator(attributeIteratorConst(id));
}

GenericIf::AttributeIterator GenericIf::attributeIteratorKey(AttributeId id,
                                                             Ptr<GenericIf const> const& key) {
   return AttributeIterator(attributeIteratorKeyConst(id, key));
}

Ptr<GenericIf const> GenericIf::attributeIterator_iterObj(Record const& it) const {
   return const_cast<GenericIf*>(this)->attributeIterator_iterObj(it);
}

// A record of no collection is at the end.
Ptr<GenericIf> GenericIf::attributeIterator_iterObj(Record const&) { return nullptr; }
void* GenericIf::attributeIterator_iterInc(Record const&) const { return nullptr; }
Ptr<GenericIf const> GenericIf::attributeIterator_iterKey(Record const&) const { return nullptr; }
void* GenericIf::attributeIterator_iterClone(Record const&) const { return nullptr; }
bool GenericIf::attributeIterator_nonNull(Record const&) const { return false; }
void* GenericIf::attributeIterator_iterDel(Record const&) const { return nullptr; }

}  // namespace Vyr
