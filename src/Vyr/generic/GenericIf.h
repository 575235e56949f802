// The base of every generic interface: a view of an entity, a value, or a list of arguments.
#pragma once

#include <cstdint>
#include <functional>

#include "Vyr/introspection/VyrType.h"

namespace Vyr {

// Type descriptors make these; see VyrType::genericIf(). Whatever an operation returns is new and
// the caller's. One that throws (Exceptions.h) has changed nothing.
class VYR_API GenericIf : public PtrInterface::Notifiee {
 public:
   class AttributeIteratorConst;
   class AttributeIterator;
   class List;
   class List_;

   // What to do with which attribute.
   class AttributeOp {
    public:
      enum OpId : std::uint32_t {
         opGet = 0x00,      // the value, the target, the child, or the member with the index as key
         opCount = 0x01,    // the number of members
         opVersion = 0x02,  // the collection's modification counter
         opExists = 0x03,   // whether a member has the index as key
         opSet = 0x80,      // assigns; or finds or creates a child or a member from a List_
         opDel = 0x81,      // deletes the child, or the member with the index as key
      };

      constexpr AttributeOp(AttributeId id, OpId op) : id_(id), op_(op) {}

      constexpr AttributeId attributeId() const { return id_; }
      constexpr OpId op() const { return op_; }
      constexpr bool modifies() const { return op_ >= opSet; }

    private:
      AttributeId id_;
      OpId op_;
   };

   // The key is that of the entry which has come or gone. It is null for an attribute that is no
   // collection, and when any of a collection's entries may have.
   using Callback = std::function<void(AttributeId, Ptr<GenericIf const> const& keyOrNull)>;

   void onAttribute(AttributeId id) override;
   void onAttribute(AttributeId id, Ptr<GenericIf const>& key);
   ActivitySm* activityPtr() const final { return client_.get(); }
   ActivitySm* actsm() final { return client_.get(); }

   virtual VyrType const* type() const = 0;
   // The address of the datum or the entity, valid while this interface lives. Throws TypeException
   // unless that is of the given type.
   virtual void* voidPtrIs(Ptr<VyrType const> const& type) const = 0;
   // The name of an attribute; for an unknown id, its number.
   virtual String8 attributeString(AttributeId id) const;
   // Throws UnknownAttrException unless an attribute has exactly that name.
   virtual AttributeId attributeId(String8 name) const;
   // Returns a value, or the interface of an entity; null for no entity, and after an assignment.
   // What the entity's own mutator throws passes through.
   virtual Ptr<GenericIf> attributeOp(AttributeOp const& op, Ptr<GenericIf const> const& index,
                                      Ptr<GenericIf> const& value);
   // The text from which type()->genericIf() makes its like.
   virtual String8 strRep() const = 0;

   // An iterator at the first member of a collection, or at the one with the key; at the end if
   // there is none. Throws OpNotSupportedException for an attribute that is no collection.
   virtual AttributeIteratorConst attributeIteratorConst(AttributeId id) const;
   virtual AttributeIteratorConst attributeIteratorKeyConst(AttributeId id,
                                                            Ptr<GenericIf const> const& key) const;
   // For the iterators to call. iterClone() returns the copy's state; iterInc() and iterDel(),
   // null.
   virtual Ptr<GenericIf> attributeIterator_iterObj(AttributeIteratorConst const& it);
   virtual Ptr<GenericIf const> attributeIterator_iterObj(AttributeIteratorConst const& it) const;
   virtual void* attributeIterator_iterInc(AttributeIteratorConst const& it) const;
   virtual Ptr<GenericIf const> attributeIterator_iterKey(AttributeIteratorConst const& it) const;
   virtual void* attributeIterator_iterClone(AttributeIteratorConst const& it) const;
   virtual bool attributeIterator_nonNull(AttributeIteratorConst const& it) const;
   virtual void* attributeIterator_iterDel(AttributeIteratorConst const& it) const;
   // The same, for a client that may modify the members.
   virtual AttributeIterator attributeIterator(AttributeId id);
   virtual AttributeIterator attributeIteratorKey(AttributeId id, Ptr<GenericIf const> const& key);

   // Another view of the entity, or a copy of the value. It has no callback and holds nothing back.
   virtual Ptr<GenericIf> clone() = 0;
   Ptr<GenericIf const> clone() const { return const_cast<GenericIf*>(this)->clone(); }

   // A const interface refuses every operation that modifies. The views and values that an
   // entity's interface hands out for its attributes, children, members and references are as
   // const as it is, and so is the key that comes with a notice. The keys that its iterators hand
   // out are always const, and a value's copy of its datum never is.
   bool isConst() const { return isConst_; }

   // Hears every change of the entity. It may do anything, even replace itself or release this
   // interface, after which it is not called again. What it throws is dropped: the interfaces that
   // the types hand out are not a client's to derive from, and their onNotificationException()
   // ignores it. The change it was told of stays made, and later notices still come.
   void callbackIs(Callback callback);
   // While held, notices wait. Letting go delivers one for each attribute that has changed.
   bool held() const { return client_ && client_->held(); }
   void heldIs(bool held);
   // Sends a notice for every attribute, as if each had changed; later, if notices are held. An
   // exception from the callback ends the replay, but loses no notice of a real change.
   void replay(Replay scope);

   [[noreturn]] static void throwTypeException(char const* text);
   [[noreturn]] static void throwBadIndexAttrException(char const* text);
   [[noreturn]] static void throwUnknownArgException(char const* text);
   [[noreturn]] static void throwUnknownAttrException(char const* text);
   [[noreturn]] static void throwConstException(char const* text);
   [[noreturn]] static void throwOpNotSupportedException(char const* text, AttributeOp::OpId op,
                                                         bool throughIterator);

 protected:
   explicit GenericIf(bool isConst) : isConst_(isConst) {}

 private:
   // Counted, so that it outlives a call in which it is dropped.
   struct CountedCallback : PtrInterface {
      explicit CountedCallback(Callback callback) : call(std::move(callback)) {}
      Callback call;
   };

   // Made on demand: most interfaces are values, to which nobody listens.
   struct Client : ActivitySm {
      Ptr<CountedCallback> callback;
   };

   Client& client();
   [[noreturn]] void throwNoCollection(AttributeId id) const;

   bool isConst_;
   Ptr<Client> client_;
};

}  // namespace Vyr
