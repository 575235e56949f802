// Two links and the bytes in flight between them, which move only when they are told to. The upper
// end publishes its root; with `withStatus` the lower end publishes its status too.
#pragma once

#include <gtest/gtest.h>

#include "Node.h"

namespace simulation {

class Connection {
 public:
   enum class Access {
      writable,
      refused,   // the lower end writes, and the upper end refuses that
      readOnly,  // the lower end sends no writes
   };

   Connection(Random& random, Node& upper, Node& lower, Access access, bool withStatus = false)
         : upper(upper), lower(lower), access(access), withStatus(withStatus), random_(random) {}

   // Cuts the connection, wherever in a record it is. The next step makes a new one. Dropping a
   // link lets go of replicas, whose observers may move bytes: not on this connection meanwhile.
   void cut() {
      Vyr::ScopedValue const cutting(cutting_, true);
      down_ = up_ = {};
   }

   // Moves a random number of bytes in one direction.
   void step() {
      if (!connect()) return;
      if (random_.oneIn(2)) {
         move(down_, up_, true);
      } else {
         move(up_, down_, true);
      }
   }

   // Moves all that is ready, and says whether there was anything.
   bool drain() {
      if (!connect()) return false;
      bool const moved = move(down_, up_, false);
      return move(up_, down_, false) || moved;
   }

   bool synced() const {
      return up_.link && up_.link->synced() && (!withStatus || down_.link->synced());
   }

   Node& upper;
   Node& lower;
   Access const access;
   bool const withStatus;
   Vyr::Ptr<Vyr::Entity> upperStatus;  // the upper end's replica of the lower end's status
   bool stalled = false;
   std::vector<std::string> errors;  // but what observers throw on purpose, which is no fault

 private:
   // One direction, with the link that sends in it.
   struct Stream {
      Vyr::Ptr<Vyr::Link> link;
      std::size_t bufferBytes = 0;
      std::vector<std::byte> inFlight;
      bool delivering = false;  // an observer that moves bytes does not move these meanwhile
   };

   // A relay can publish only once it has a root.
   bool connect() {
      if (cutting_) return false;
      if (down_.link || !upper.root) return down_.link != nullptr;
      open(down_, Vyr::Link::Role::writer, {.peerReadOnly = access != Access::writable});
      open(up_, Vyr::Link::Role::reader, {.readOnly = access == Access::readOnly});
      if (lower.root) up_.link->expect(lower.root);
      down_.link->publish(upper.root);
      if (withStatus) {
         if (upperStatus) down_.link->expect(upperStatus);
         up_.link->publish(lower.status);
      }
      return true;
   }

   void open(Stream& stream, Vyr::Link::Role role, Vyr::Link::Options options) {
      constexpr std::size_t sizes[] = {1, 1, 2, 30, 64, 100, 300, 1000, 4096, 65536};
      options.bufferBytes = stream.bufferBytes = random_.pick(sizes);
      options.onError = [this](Vyr::Exception const& error) {
         if (std::string_view(error.what()) != ObserversOwn::message) {
            errors.emplace_back(error.what());
         }
      };
      stream.link = Vyr::Link::create(role, std::move(options));
   }

   std::size_t portion(std::size_t size, bool partly) {
      return partly && random_.oneIn(2) ? random_.below(size + 1) : size;
   }

   bool move(Stream& from, Stream const& to, bool partly) {
      if (from.delivering) return false;
      // However much a stalled peer has missed, the buffer is overdrawn by one change at most.
      constexpr std::size_t largestChange = 5200;
      auto const outgoing = from.link->outgoing();
      EXPECT_LT(outgoing.size(), from.bufferBytes + largestChange);

      auto const leaving = outgoing.first(portion(outgoing.size(), partly));
      from.inFlight.insert(from.inFlight.end(), leaving.begin(), leaving.end());
      from.link->sent(leaving.size());

      std::size_t const arriving = portion(from.inFlight.size(), partly);
      {
         Vyr::ScopedValue const delivering(from.delivering, true);
         to.link->receive(std::span(from.inFlight).first(arriving));
      }
      from.inFlight.erase(from.inFlight.begin(),
                          from.inFlight.begin() + static_cast<std::ptrdiff_t>(arriving));
      if (!lower.root) lower.root = up_.link->root(upper.root->name());
      if (withStatus && !upperStatus) upperStatus = down_.link->root(lower.status->name());
      return arriving != 0;
   }

   Random& random_;
   Stream down_;
   Stream up_;
   bool cutting_ = false;
};

}  // namespace simulation
