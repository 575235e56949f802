// Attribute descriptors: what the schema says of one attribute.
#pragma once

#include <cstdint>
#include <vector>

#include "Vyr/core/AttributeId.h"
#include "Vyr/core/Flags.h"
#include "Vyr/core/HashMap.h"
#include "Vyr/core/String.h"

namespace Vyr {

// Also a node that holds other attributes by name; a type keeps its attributes in one.
// Descriptors of types are immortal, so they are referred to without a count.
class VYR_API VyrAttr : public PtrInterface {
 public:
   // What can be done with the attribute.
   enum class Access : std::uint32_t {
      readable = 0x00020001,
      holdsData = 0x00200142,
      virtualOperations = 0x00002000,
      collection = 0x01800000,
      entityValued = 0x08000000,
   };
   // Where its value comes from.
   enum class Origin : std::uint32_t {
      declared = 0x00000400,
      stored = 0x01000000,
      instantiated = 0x10000000,
      enumerator = 0x40200000,
   };
   struct AttrFlags {
      Flags<Access> w0;
      Flags<Origin> w1;
   };

   enum class Introspection : std::uint32_t { notifies = 0x2, framework = 0x8, keyed = 0x20 };
   using VyrAttrIntrospectionFlags = Flags<Introspection>;

   VyrAttr(Name name, VyrType const* owner, VyrType const* valueType, AttrFlags const& flags,
           AttributeId id);

   // The same attribute, as one of the type `derived`. It replaces any of its name there.
   virtual Ptr<VyrAttr> deriveFor(Ptr<VyrType> const& derived) const;
   virtual void keyTypeIs(Ptr<VyrType> const& type);
   virtual void introspectionFlagsIs(VyrAttrIntrospectionFlags flags);
   // The position of the key among the constructor arguments.
   virtual void keyArgIndexIs(unsigned index);
   virtual void keyNameIs(Name name);
   virtual void constructorArgTypeQEnq(Name typeName);
   virtual void constructorArgNameQEnq(Name name);

   Name const& name() const { return name_; }
   AttributeId id() const { return id_; }
   VyrType const* owner() const { return owner_; }
   // Of a child or a collection: the type of the entities.
   VyrType const* valueType() const { return valueType_; }
   AttrFlags const& flags() const { return details_.flags; }
   VyrAttrIntrospectionFlags introspectionFlags() const { return details_.introspectionFlags; }

   bool isWritable() const { return flags().w0.has(Access::holdsData); }
   bool isEntityValued() const { return flags().w0.has(Access::entityValued); }
   // A child or a collection: the owner creates and owns the entities.
   bool isInstantiating() const { return flags().w1.has(Origin::instantiated); }
   bool isCollection() const { return flags().w0.has(Access::collection); }

   // Of a collection; null or empty otherwise.
   VyrType const* keyType() const { return details_.keyType; }
   Name const& keyName() const { return details_.keyName; }
   Ptr<VyrAttr> const& keyAttr() const { return details_.keyAttr; }
   unsigned keyArgIndex() const { return details_.keyArgIndex; }

   // What creating a child or an entry takes, in order.
   std::vector<Name> const& constructorArgNameQ() const { return details_.argumentNames; }
   std::vector<Name> const& constructorArgTypeQ() const { return details_.argumentTypes; }

   // As a node. attr() returns null for an unknown name; attrIs() throws NameInUseException for a
   // known one. `key` and `model` may be null; the new attribute starts as a copy of `model`.
   Ptr<VyrAttr> attr(Name const& name) const { return attrs_.find(name); }
   Ptr<VyrAttr> attrIs(Name name, Ptr<VyrType const> const& valueType, VyrAttr* key,
                       VyrAttr const* model, AttrFlags const& flags, AttributeId id);
   Ptr<VyrAttr> attrDel(Name const& name) { return attrs_.erase(name); }

   Name const& fwkKey() const { return name_; }
   VyrAttr* fwkHmNext() const { return next_.get(); }
   void fwkHmNextIs(VyrAttr* next) { next_ = next; }

 private:
   // What a derived type's attribute takes over from its base's.
   struct Details {
      AttrFlags flags;
      VyrAttrIntrospectionFlags introspectionFlags;
      unsigned keyArgIndex = 0;
      VyrType const* keyType = nullptr;
      Name keyName;
      Ptr<VyrAttr> keyAttr;
      std::vector<Name> argumentNames;
      std::vector<Name> argumentTypes;
   };

   AttributeId id_;
   Name name_;
   Ptr<VyrAttr> next_;
   VyrType const* owner_;
   VyrType const* valueType_;
   Details details_;
   HashMap<VyrAttr, Name> attrs_;
};

// The node that holds a type's attributes.
class VYR_API VyrTypeAttr : public VyrAttr {
 public:
   VyrTypeAttr(Name typeName, VyrType const* type)
         : VyrAttr(std::move(typeName), type, type, {}, ReservedAttr::none) {}
};

// The flags with which each kind of attribute is declared.
struct AttrPattern {
   using Access = VyrAttr::Access;
   using Origin = VyrAttr::Origin;
   using Introspection = VyrAttr::Introspection;

   constexpr AttrPattern with(Flags<Access> access, Flags<Origin> origin = {},
                              Flags<Introspection> more = {}) const {
      return {{flags.w0.with(access), flags.w1.with(origin)}, introspectionFlags.with(more)};
   }

   VyrAttr::AttrFlags flags{Access::readable, Origin::declared};
   VyrAttr::VyrAttrIntrospectionFlags introspectionFlags;
};

namespace Pattern {
using Access = AttrPattern::Access;
using Origin = AttrPattern::Origin;
using Introspection = AttrPattern::Introspection;

inline constexpr AttrPattern constant{};
inline constexpr AttrPattern enumerator = constant.with({}, Origin::enumerator);
inline constexpr AttrPattern frameworkHook =
      constant.with(Access::virtualOperations, {}, Introspection::framework);
inline constexpr AttrPattern value =
      constant.with(Access::holdsData, Origin::stored, Introspection::notifies);
inline constexpr AttrPattern reference = value.with(Access::entityValued);
inline constexpr AttrPattern child = reference.with({}, Origin::instantiated);
inline constexpr AttrPattern collection = child.with(Access::collection, {}, Introspection::keyed);
}  // namespace Pattern

}  // namespace Vyr
