// One end of a replication connection. It does no I/O and has no loop or thread: its owner moves
// the bytes, over any reliable stream.
//
//    auto link = Vyr::Link::create(Vyr::Link::Role::writer);
//    link->publish(dir);
//    for (;;) {
//       auto bytes = link->outgoing();
//       link->sent(write(socket, bytes));      // whenever the socket takes some
//       link->receive(read(socket));           // whenever it has some
//    }
//
// Once neither end has anything outgoing, both hold the same. Dropping the link detaches it from
// every entity; the entities stay as they are. A link and all that it replicates are used from one
// thread at a time.
//
// Links must not form a loop, since a replica passes on what one link brings to the others. So
// drop the old link to a root before the new one carries bytes.
//
// While a peer's write is applied, the first change of that entity is taken for it. So react to a
// change in an observer: an overridden mutator that changes anything else is not replicated
// faithfully.
//
// A peer that may write is trusted with this end's time and memory, as it is with its entities:
// markers, names that collide and cycles of references all cost more than their bytes.
#pragma once

#include <cstddef>
#include <functional>
#include <span>

#include "Vyr/attrlog/Record.h"
#include "Vyr/core/Entity.h"

namespace Vyr {

class VYR_API Link : public PtrInterface {
 public:
   // A connection has one of each, so that their entity ids never collide. Either may write.
   enum class Role { writer, reader };

   struct Options {
      // For messages.
      String8 peerName{};
      // This end sends no writes.
      bool readOnly = false;
      // This end refuses the peer's writes, and answers each with the true state. It drops any
      // record longer than 64 KiB unanswered, and once the answers that wait pile up, owes the
      // peer a full copy of that collection in their place.
      bool peerReadOnly = false;
      // Beyond it changes wait as dirty marks. Any value from 1 works.
      std::size_t bufferBytes = 64 * 1024;
      // Hears of each record that is refused and each change that is not sent. What it throws is
      // dropped. The link owns it, so it must not own the link. A change that it makes may be taken
      // for the peer's write, and then is not sent.
      std::function<void(Exception const&)> onError{};
   };

   // Throws RangeException if `bufferBytes` is 0.
   static Ptr<Link> create(Role role);
   static Ptr<Link> create(Role role, Options options);

   // Announces `root`, holds it, and streams it and all below it from now on. Throws RangeException
   // for null or an entity that is being destroyed, and AttrLogException at a read-only end, for a
   // type that cannot be replicated, for an entity above one that was published by itself, and for
   // one at or below a root that it expects.
   virtual void publish(Ptr<Entity> const& root) = 0;
   // Holds `root`, and uses it for the root of its type and name that the peer announces: what
   // still exists is kept, and only what differs is notified. One that the peer has made with other
   // constructor arguments arrives as a new object. All below `root` is the peer's to announce: a
   // reference to it is not sent until the peer has sent that root whole, and never if the root
   // does not come or was made with other arguments. Throws RangeException as publish() does.
   virtual void expect(Ptr<Entity> const& root) = 0;
   // A root that the peer announced, or null.
   virtual Ptr<Entity> root(Name const& name) const = 0;
   // Whether the peer has announced a root, and all that it announced have arrived whole.
   virtual bool synced() const = 0;

   // Flushes what fits, and is empty only when nothing is owed or the framing is broken. The bytes
   // stay valid until the next call, or until they have been sent.
   virtual std::span<std::byte const> outgoing() = 0;
   // That many of outgoing() have left. Throws RangeException for more than there were.
   virtual void sent(std::size_t bytes) = 0;
   // Applies the records in these bytes, which may be split anywhere; observers run inside the
   // call. Throws AttrLogFramingException once the framing is broken, and from then on. Throws
   // InternalException, and takes nothing, if an observer calls it again from within.
   virtual void receive(std::span<std::byte const> bytes) = 0;

   // A link that has run out of memory may have lost a change, so it closes: from then on
   // publish(), outgoing() and receive() throw AttrLogException. A new link heals the replica.

 protected:
   Link() = default;
};

}  // namespace Vyr
