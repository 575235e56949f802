// The records that adapters write, and the reading of their fields.
#pragma once

#include "Vyr/attrlog/EntityAdapter.h"
#include "kit/Enumeration.h"

namespace kit {

using Vyr::NboAttrLog::MsgHeader;

// The adapter's entity, as the type that declares A. The adapter keeps any reference.
template <class A>
typename A::Owner& ownerOf(Vyr::EntityAdapter& adapter) {
   return static_cast<typename A::Owner&>(adapter.requiredEntity());
}

// A key or a number.
template <class Field>
Field readField(Vyr::NboAttrLog::In& in) {
   if constexpr (std::is_same_v<Field, bool>) {
      return in.nextbool();
   } else if constexpr (std::is_unsigned_v<Field>) {
      return in.next<Field>();
   } else if constexpr (std::is_base_of_v<Vyr::String8, Field>) {
      return in.nextString();
   } else {
      return Field(readField<decltype(Field().value())>(in));
   }
}

template <class T>
typename Constructor<T>::Values readArguments(Vyr::NboAttrLog::In& in) {
   return Constructor<T>::make(
         [&]<class Argument>() { return readField<typename Argument::Type>(in); });
}

template <class T>
void writeArguments(Vyr::Ptr<Vyr::NboAttrLog::Out> const& out, T const& entity) {
   Constructor<T>::forEach([&]<class Argument>() { out << Argument::get(entity); });
}

// The attribute's present value.
template <ValueAttribute A>
VYR_INLINE void writeValue(Vyr::EntityAdapter& adapter) {
   using Value = typename A::Type;
   auto const& out = adapter.nboAttrLogOut();
   Vyr::EntityId const id = adapter.entityId();
   Value const value = A::get(ownerOf<A>(adapter));
   if constexpr (std::is_enum_v<Value>) {
      writeRecord(out, MsgHeader::encoded(id, A::id), static_cast<int>(value));
   } else if constexpr (std::is_arithmetic_v<Value>) {
      writeRecord(out, MsgHeader::fixed(id, A::id, sizeof value), value);
   } else {
      Vyr::NboAttrLog::writeStringPieces(out, id, A::id, value);
   }
}

// A target that the peer does not know yet is announced first: below an ancestor that the peer
// knows, or else with its topmost ancestor. Either end's id will do.
template <ReferenceAttribute A>
void writeReference(Vyr::EntityAdapter& adapter) {
   auto const& out = adapter.nboAttrLogOut();
   auto const target = A::get(ownerOf<A>(adapter));
   Vyr::EntityId const targetId =
         target ? target->entityId(out, /*ownOnly=*/false, /*mount=*/true, /*orphan=*/true)
                : Vyr::EntityId();
   writeRecord(out, MsgHeader::encoded(adapter.entityId(), A::id), targetId.value());
}

// Announces a child or an entry: its constructor arguments, then the id of its adapter.
template <InstantiatingAttribute A>
void writeChildReference(Vyr::EntityAdapter& parent, typename A::Type const& child,
                         Vyr::EntityId childId) {
   using Token = Vyr::NboAttrLog::Out::TransactToken;
   auto const& out = parent.nboAttrLogOut();
   out->nextHeaderIs(MsgHeader::encoded(parent.entityId(), A::id, MsgHeader::childReference));
   out << Token::begin;
   writeArguments(out, child);
   out << childId << Token::end;
}

template <ChildAttribute A>
void writeRemoval(Vyr::EntityAdapter& parent) {
   writeRecord(parent.nboAttrLogOut(), MsgHeader::fixed(parent.entityId(), -A::id, 0));
}

template <CollectionAttribute A>
void writeRemoval(Vyr::EntityAdapter& parent, typename A::Key const& key) {
   writeRecord(parent.nboAttrLogOut(), MsgHeader::encoded(parent.entityId(), -A::id), key);
}

// T and its bases, down to but not including Entity.
template <class T>
void writeTypeChain(Vyr::Ptr<Vyr::NboAttrLog::Out> const& out) {
   out << Vyr::TypeId(T::Attr::fullName());
   if constexpr (!DerivesDirectlyFromEntity<T>) writeTypeChain<typename T::Base>(out);
}

// Asks the peer to create an entity that no parent announces.
template <class T>
void writeOrphan(Vyr::EntityAdapter& adapter) {
   using Out = Vyr::NboAttrLog::Out;
   auto const& out = adapter.requiredOutput();
   auto const& entity = static_cast<T const&>(adapter.requiredEntity());
   out->nextHeaderIs(MsgHeader::encoded(Vyr::EntityId::orphanHeader(), Vyr::ReservedAttr::orphan));
   out << Out::TransactToken::begin;
   out->currentPayloadSectionIs(Out::PayloadSection::types);
   writeTypeChain<T>(out);
   out->currentPayloadSectionIs(Out::PayloadSection::constructorArguments);
   writeArguments(out, entity);
   out->currentPayloadSectionIs(Out::PayloadSection::entityId);
   out << adapter.entityId() << Out::TransactToken::end;
}

}  // namespace kit
