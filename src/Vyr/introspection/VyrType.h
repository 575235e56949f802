// Type descriptors: how the framework, and a client without compiled knowledge, know a type.
//
//    for (auto const& attr : entity->fwkType()->attributeQ()) std::cout << attr->name();
//
// Each type has one descriptor, made while its library loads and never destroyed.
#pragma once

#include <cstdint>
#include <vector>

#include "Vyr/core/Entity.h"
#include "Vyr/introspection/VyrAttr.h"

namespace Vyr {

class Dir;
class GenericIf;
namespace NboAttrLog {
class In;
}

class VYR_API VyrType : public PtrInterface {
 public:
   enum class TypeFlag : std::uint64_t {
      enumeration = 0x1,
      entity = 0x2,
      genericIfSupport = 0x4,
      passedByValue = 0x10,
   };
   using VyrTypeFlags = Flags<TypeFlag>;
   using VyrAttributeQ = std::vector<Ptr<VyrAttr>>;

   // `base` may be null. `enclosing` is not kept: the full name says where a type is nested.
   VyrType(Name name, VyrType* enclosing, VyrType* base, VyrTypeFlags const& flags);
   ~VyrType() override;

   // A new entity that nobody else holds; it is not put into `dir`. Throws InternalException if a
   // name is not all that the type's constructor takes.
   virtual Ptr<Entity> newEntity(Name const& name, Dir* dir) const;
   // A new entity from the constructor arguments in a record. Throws what the input throws, and
   // InternalException if the type cannot be replicated.
   virtual Ptr<Entity> newEntity(Ptr<NboAttrLog::In> const& in, Vyr_BitSet flags, unsigned value,
                                 PtrInterface* owner) const;
   // Whether two entities of this type have the same name and constructor arguments.
   virtual bool constructedAlike(Entity const& a, Entity const& b) const;
   // Has the parent of `child` announce it on `out`. Throws AttrLogEntityException unless that
   // parent is of this type, holds the child under `attr`, and has an adapter on `out`.
   virtual void childAttrLogIs(Ptr<VyrAttr const> const& attr, Ptr<PtrInterface> const& child,
                               Ptr<NboAttrLog::Out> const& out) const;
   // Sets every reference of `entity`, which is of this type, to null, then has each of its
   // children and entries let go if it is out of reach (Entity::vyrLetGoIfOutOfReach).
   virtual void referencesDel(Entity& entity) const;

   // Each makes a generic interface (<Vyr/GenericIf.h>) that only the caller holds, and throws
   // TypeException if this type has none of that making.
   //
   // A copy of the value at `datum`; for null, the type's default.
   virtual Ptr<GenericIf> genericIf(void const* datum, bool isConst) const;
   // A view, never const, of a new entity made from a GenericIf::List_.
   virtual Ptr<GenericIf> genericIf(GenericIf const* arguments, bool isConst) const;
   // The value, or a view of the entity, that the whole text stands for. Throws RangeException if
   // there is none, TypeException if it is an entity of another type.
   virtual Ptr<GenericIf> genericIf(String8 const& text, bool isConst) const;
   // A view of `object` as this type; it views nothing if `object` is null or of another type.
   virtual Ptr<GenericIf> genericIf_(PtrInterface* object, bool isConst) const;
   // A view of `object` as its own type, or null for null. That of a const object is always const.
   static Ptr<GenericIf> genericIf(PtrInterface* object, bool isConst);
   static Ptr<GenericIf> genericIf(PtrInterface const* object, bool isConst);

   // The same, for arguments that would otherwise be taken for a datum or match nothing.
   Ptr<GenericIf> genericIf(char const* text, bool isConst) const;
   Ptr<GenericIf> genericIf(std::nullptr_t datum, bool isConst) const;
   template <std::derived_from<GenericIf> T>
   Ptr<GenericIf> genericIf(Ptr<T> const& arguments, bool isConst) const {
      return genericIf(static_cast<GenericIf const*>(arguments.get()), isConst);
   }
   template <std::derived_from<Entity> T>
   static Ptr<GenericIf> genericIf(Ptr<T> const& entity, bool isConst) {
      return genericIf(entity.get(), isConst);
   }

   // Makes `type` known under its full name, to typeNode() and so to peers.
   static void typeNodeIs(VyrType const* type, Name const& fullName);
   // Null for an unknown name.
   static VyrType const* typeNode(Name const& fullName);

   Name const& name() const { return name_; }
   // Such as "Inventory::PhyBcm::PhyBcm"; the short name until typeNodeIs() has given one.
   Name const& fullName() const { return fullName_; }

   VyrType* baseType() const { return read(base_); }
   std::vector<Ptr<VyrType>> const& derivedTypeQ() const { return derivedTypes_; }
   void derivedTypeQEnq(Ptr<VyrType> const& derived) { derivedTypes_.push_back(derived); }
   std::uint32_t readCount() const { return readCount_.load(std::memory_order_relaxed); }

   unsigned size() const { return size_; }
   void sizeIs(unsigned size) { size_ = size; }

   VyrTypeFlags const& typeFlags() const { return flags_; }
   // Whoever writes through this calls typeFlagsDoEmbeddedWriteConstraints() afterwards, which
   // throws RangeException if the flags contradict each other.
   VyrTypeFlags& typeFlags() { return flags_; }
   void typeFlagsDoEmbeddedWriteConstraints() const;
   bool isEntity() const { return flags_.has(TypeFlag::entity); }
   void isEntityIs(bool isEntity);
   bool hasGenericIfSupport() const { return flags_.has(TypeFlag::genericIfSupport); }
   void hasGenericIfSupportIs(bool has) { flags_.set(TypeFlag::genericIfSupport, has); }

   std::vector<Name> const& constructorArgNameQ() const { return argumentNames_; }
   std::vector<Name> const& constructorArgTypeQ() const { return argumentTypes_; }
   void constructorArgNameQEnq(Name name) { argumentNames_.push_back(std::move(name)); }
   void constructorArgTypeQEnq(Name typeName) { argumentTypes_.push_back(std::move(typeName)); }

   // The declared attributes, inherited ones included: by name, in the order of their declaration,
   // and by id (null if there is none). Declaring a name again replaces the attribute.
   VyrTypeAttr* type_Attr() const { return read(node_).get(); }
   VyrAttributeQ const& attributeQ() const { return attributes_; }
   Ptr<VyrAttr const> attribute(AttributeId id) const;
   void attributeQEnq(Ptr<VyrAttr> const& attr);

   // The attribute that holds the datum of a value type; may be null.
   VyrAttr const* valAttr() const { return valAttr_.get(); }
   void valAttrIs(VyrAttr* attr) const { valAttr_ = attr; }

 private:
   // Any thread may read a descriptor, at the price of a read that goes uncounted now and then.
   template <class Field>
   Field const& read(Field const& field) const {
      readCount_.store(readCount() + 1, std::memory_order_relaxed);
      return field;
   }

   mutable std::atomic<std::uint32_t> readCount_ = 0;
   Name name_;
   mutable Name fullName_;

   VyrType* base_;
   VyrTypeFlags flags_;
   unsigned size_ = 0;
   Ptr<VyrTypeAttr> node_;
   mutable Ptr<VyrAttr> valAttr_;
   VyrAttributeQ attributes_;
   std::vector<Ptr<VyrType>> derivedTypes_;
   std::vector<Name> argumentNames_;
   std::vector<Name> argumentTypes_;
};

// "PhyBcm" for "Inventory::PhyBcm::PhyBcm".
inline Name unqualified(Name const& fullName) {
   return fullName.view().substr(fullName.view().rfind(':') + 1);
}

// The descriptors of bool, unsigned char, unsigned short and unsigned int.
template <class T>
struct VYR_API Builtin {
   static VyrType* _fwkType();
};

template <>
VyrType* Builtin<bool>::_fwkType();
template <>
VyrType* Builtin<unsigned char>::_fwkType();
template <>
VyrType* Builtin<unsigned short>::_fwkType();
template <>
VyrType* Builtin<unsigned int>::_fwkType();

}  // namespace Vyr
