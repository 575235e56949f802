// A writer process publishes a directory of PHYs over a Unix socket, and a reader process prints it
// as it arrives and changes. Half way the connection breaks; a new one heals the replica.
#include <Ostrel/Ostrel.h>
#include <Vyr/Link.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <map>
#include <sstream>
#include <system_error>

using namespace Inventory::PhyBcm;
using Hardware::Mdio::PortAddr;
using Role = Vyr::Link::Role;

namespace {

// One turn of an event loop: waits for the socket, and moves bytes between it and the link in both
// directions. Returns false once the connection is lost.
bool turn(int socket, Vyr::Link& link) {
   auto const outgoing = link.outgoing();
   pollfd ready{socket, static_cast<short>(outgoing.empty() ? POLLIN : POLLIN | POLLOUT), 0};
   if (poll(&ready, 1, -1) < 0) return errno == EINTR;

   if (ready.revents & POLLOUT) {
      auto const sent = send(socket, outgoing.data(), outgoing.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (sent < 0) return errno == EAGAIN;
      link.sent(static_cast<std::size_t>(sent));
   }
   if (ready.revents & ~POLLOUT) {
      std::byte incoming[4096];
      auto const received = read(socket, incoming, sizeof incoming);
      if (received <= 0) return false;
      link.receive(std::span(incoming).first(static_cast<std::size_t>(received)));
   }
   return true;
}

std::string describe(PhyBcm const& phy) {
   std::ostringstream text;
   text << "port address " << int{phy.portAddr().value()} << ", lane " << int{phy.lane()}
        << ", IRQ on " << phy.xcvrIrqPin();
   if (auto const serdes = phy.lineSideSerdesConfig())
      text << ", pre-emphasis " << serdes->preEmphasis();
   return text.str();
}

std::string describe(PhyBcmDir const& dir) {
   std::ostringstream text;
   for (auto const& phy : dir.phy()) text << "  " << phy->name() << ": " << describe(*phy) << '\n';
   return text.str();
}

// The writer. It returns what it has in the end.

void sendAll(int socket, Vyr::Link& link) {
   while (!link.outgoing().empty() && turn(socket, link)) continue;
}

std::string runWriter(int firstSocket, int secondSocket) {
   auto const dir = phyBcmDirFactory("linecard1");
   dir->phyIs("phy0", PortAddr(3))->lineSideSerdesConfigIs()->preEmphasisIs(12);
   dir->phyIs("phy1", PortAddr(4))->laneIs(1);

   auto link = Vyr::Link::create(Role::writer);
   link->publish(dir);
   sendAll(firstSocket, *link);
   dir->phy("phy0")->laneIs(2);
   dir->phy("phy1")->xcvrIrqPinIs(PhyBcm::intL);
   sendAll(firstSocket, *link);

   // The reader misses these.
   close(firstSocket);
   link = nullptr;
   dir->phyDel("phy1");
   dir->phyIs("phy2", PortAddr(5))->laneIs(3);
   dir->phy("phy0")->xcvrIrqPinIs(PhyBcm::gpio0);

   link = Vyr::Link::create(Role::writer);
   link->publish(dir);
   sendAll(secondSocket, *link);
   close(secondSocket);
   return describe(*dir);
}

// The reader.

struct PhyWatcher : PhyBcm::Notifiee {
   void onLane() override { print(); }
   void onXcvrIrqPin() override { print(); }
   void print() const {
      std::cout << "  " << name() << " changed: " << describe(*notifier()) << '\n';
   }
};

struct DirWatcher : PhyBcmDir::Notifiee {
   void onPhy(Vyr::Name name) override {
      auto const phy = notifier()->phy(name);
      std::cout << "  " << name << (phy ? " has come\n" : " has gone\n");
      watchers.erase(name);
      if (!phy) return;
      auto const& watcher = watchers[name] = new PhyWatcher;
      watcher->notifierIs(phy);
      watcher->isRegisteredNotifieeIs(true);
   }

   std::map<Vyr::Name, Vyr::Ptr<PhyWatcher>> watchers;
};

std::string runReader(int firstSocket, int secondSocket) {
   auto const replica = phyBcmDirFactory("linecard1");
   Vyr::Ptr const watcher(new DirWatcher);
   watcher->notifierIs(replica);
   watcher->isRegisteredNotifieeIs(true);

   for (int const socket : {firstSocket, secondSocket}) {
      std::cout << "connected\n";
      auto const link = Vyr::Link::create(Role::reader);
      link->expect(replica);  // the same objects each time, so the watchers hear only what differs
      while (turn(socket, *link)) continue;
      std::cout << "connection lost\n";
   }
   return describe(*replica);
}

// The two ends of a connection.
struct SocketPair {
   SocketPair() {
      if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
         throw std::system_error(errno, std::system_category());
   }
   // After a fork: closes the other end.
   int keep(int end) {
      close(ends[1 - end]);
      return ends[end];
   }

   int ends[2];
};

}  // namespace

int main() {
   SocketPair first, second, verdict;
   pid_t const writer = fork();
   if (writer < 0) return 1;
   if (writer == 0) {
      std::string const original = runWriter(first.keep(0), second.keep(0));
      return write(verdict.keep(0), original.data(), original.size()) < 0;
   }

   std::string const replica = runReader(first.keep(1), second.keep(1));
   std::string original(4096, '\0');
   auto const received = recv(verdict.keep(1), original.data(), original.size(), MSG_WAITALL);
   original.resize(static_cast<std::size_t>(std::max<ssize_t>(0, received)));
   int status = 0;
   waitpid(writer, &status, 0);

   std::cout << "the reader has\n" << replica;
   if (status != 0 || replica != original) {
      std::cout << "but the writer has\n" << original;
      return 1;
   }
   std::cout << "and so has the writer\n";
}
