// One of two real processes is killed in mid-stream. The other goes on, and a new peer heals it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/Replication.h"

namespace {

using namespace Inventory::PhyBcm;
using support::describe;
using Vyr::Link;

// Far more than a socket holds, so that a writer is still writing when its reader stops reading.
Vyr::Ptr<PhyBcmDir> inventory(int first) {
   auto dir = phyBcmDirFactory("d");
   // The two ranges used below overlap: 0 gives phy0 to phy999 with a pre-emphasis of 1, 500 gives
   // phy500 to phy1499 with 501.
   for (int index = first; index < first + 1000; ++index) {
      dir->phyIs(Vyr::format("phy%d", index), 1)
            ->lineSideSerdesConfigIs()
            ->preEmphasisIs(first + 1);
   }
   return dir;
}

// A child process that runs `body` on its end of a socket, and ends with what that returns.
class Peer {
 public:
   explicit Peer(std::function<bool(int socket)> const& body) {
      int ends[2];
      EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
      process_ = fork();
      // Each process closes the other's end. Had the parent kept the child's end open too, its
      // reads would never see the end of the stream once the child is dead.
      close(ends[process_ == 0 ? 0 : 1]);
      // The child never returns from this constructor, and `_exit` keeps it from running the exit
      // handlers it has inherited from the test program.
      if (process_ == 0) _exit(body(ends[1]) ? 0 : 1);
      socket = ends[0];
   }
   ~Peer() { close(socket); }

   void kill() const {
      ::kill(process_, SIGKILL);
      // Proves that the signal ended the child, not a return from `body` before it.
      EXPECT_TRUE(WIFSIGNALED(status()));
   }
   // Waits for the child and reaps it, so only the first call gets its real status.
   int status() const {
      int status = 0;
      waitpid(process_, &status, 0);
      return status;
   }

   int socket;

 private:
   pid_t process_;
};

// Both move bytes once, and say whether they could.
bool sendSome(int socket, Link& link) {
   auto const bytes = link.outgoing();
   // The peer may be dead, and without MSG_NOSIGNAL the write would then raise SIGPIPE and end the
   // test itself. An empty buffer counts as a failure as well.
   auto const sent = bytes.empty() ? -1 : send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
   // The socket may take only part of the bytes, so the link hears how many went.
   if (sent > 0) link.sent(sent);
   return sent > 0;
}

bool receiveSome(int socket, Link& link) {
   std::byte bytes[1000];
   auto const received = read(socket, bytes, sizeof bytes);
   if (received > 0) link.receive(std::span(bytes).first(received));
   return received > 0;
}

TEST(Killing, TheReader) {
   auto const dir = inventory(0);
   auto link = Link::create(Link::Role::writer);
   link->publish(dir);
   Peer const victim([](int socket) {
      auto const reader = Link::create(Link::Role::reader);
      while (receiveSome(socket, *reader)) continue;
      return false;
   });
   for (int turn = 0; turn < 5; ++turn) ASSERT_TRUE(sendSome(victim.socket, *link));
   victim.kill();
   EXPECT_FALSE(sendSome(victim.socket, *link));
   // There was still something to send, so the failure above came from the dead peer.
   EXPECT_FALSE(link->outgoing().empty());

   dir->phyDel("phy7");
   dir->phy("phy8")->laneIs(3);
   link = Link::create(Link::Role::writer);
   link->publish(dir);
   // The expected text is taken before the fork, after the changes to `dir`, so the child needs
   // nothing more from this process to compare.
   Peer const successor([expected = describe(dir)](int socket) {
      auto const reader = Link::create(Link::Role::reader);
      while (!reader->synced() && receiveSome(socket, *reader)) continue;
      return describe(reader->root("d")) == expected;
   });
   while (sendSome(successor.socket, *link)) continue;
   EXPECT_EQ(successor.status(), 0);
}

TEST(Killing, TheWriter) {
   auto const writerOf = [](int first) {
      return [first](int socket) {
         auto const link = Link::create(Link::Role::writer);
         link->publish(inventory(first));
         while (sendSome(socket, *link)) continue;
         return true;
      };
   };
   auto link = Link::create(Link::Role::reader);
   Peer const victim(writerOf(0));
   for (int turn = 0; turn < 300; ++turn) ASSERT_TRUE(receiveSome(victim.socket, *link));
   victim.kill();
   while (receiveSome(victim.socket, *link)) continue;
   EXPECT_FALSE(link->synced());
   auto const replica = Vyr::dynamicCast<PhyBcmDir>(link->root("d"));
   // Held on to so that the end of the test can compare identity, not just content.
   auto const kept = replica->phy("phy700");
   ASSERT_TRUE(kept);

   link = Link::create(Link::Role::reader);
   // The new link starts from the half-filled replica. The successor has no phy0 to phy499, so
   // these must go, while phy700 is in both inventories and must stay the same object with new
   // settings.
   link->expect(replica);
   Peer const successor(writerOf(500));
   while (receiveSome(successor.socket, *link)) continue;
   EXPECT_EQ(successor.status(), 0);
   EXPECT_TRUE(link->synced());
   EXPECT_EQ(describe(replica), describe(inventory(500)));
   EXPECT_EQ(replica->phy("phy700"), kept);
}

}  // namespace
