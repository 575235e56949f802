// The table of adapters by id, against a plain map: ids that share a page, pages far apart, and
// both ends' ranges, looked up in an order that jumps between pages.
#include <Vyr/attrlog/ReactorTable.h>

#include <map>

#include "Wire.h"

namespace attrlog {
namespace {

using Vyr::StreamAdapter;
using Vyr::NboAttrLog::ReactorTable;

constexpr std::uint64_t pages = 300;

// Two ids in each of many neighbouring pages, at this end and at the other.
std::vector<std::uint64_t> manyIds() {
   std::vector<std::uint64_t> ids;
   for (std::uint64_t page = 0; page < pages; ++page) {
      for (std::uint64_t const first : {std::uint64_t{1}, peerId(0)}) {
         ids.push_back(first + 128 * page + 2);
         ids.push_back(first + 128 * page + 126);
      }
   }
   return ids;
}

struct Table : testing::Test {
   Wire wire;
   Ptr<StreamAdapter> const adapters[3] = {wire.attach(newPhy()), wire.attach(newPhy()),
                                           wire.attach(newPhy())};
   ReactorTable table;
   std::map<std::uint64_t, StreamAdapter*> expected;

   void insert(std::uint64_t id) {
      StreamAdapter& adapter = *adapters[id % 3];
      table.insert(EntityId(id), adapter);
      expected[id] = &adapter;
   }
   void erase(std::uint64_t id) {
      EXPECT_EQ(table.erase(EntityId(id)).get(), expected[id]) << id;
      expected.erase(id);
   }

   // Each id, its neighbour and the same id in a far page, in an order that jumps between pages.
   // Each is fetched early first, which must leave the answers as they are.
   void findsWhatIsExpected() {
      std::vector<std::uint64_t> const ids = manyIds();
      for (std::size_t step = 0, at = 0; step < ids.size(); ++step, at = (at + 97) % ids.size()) {
         for (std::uint64_t const id : {ids[at], ids[at] + 2, ids[at] + 128 * pages}) {
            table.prefetch(EntityId(id));
            auto const found = expected.find(id);
            EXPECT_EQ(table.find(EntityId(id)), found == expected.end() ? nullptr : found->second)
                  << id;
         }
      }
      EXPECT_EQ(table.size(), expected.size());
   }
};

TEST_F(Table, FindsEveryAdapterAndNothingElse) {
   findsWhatIsExpected();
   for (std::uint64_t const id : manyIds()) insert(id);
   findsWhatIsExpected();
}

TEST_F(Table, ForgetsEmptiedPagesAndKeepsTheOthers) {
   std::vector<std::uint64_t> const ids = manyIds();
   for (std::uint64_t const id : ids) insert(id);
   // Every third page is emptied, with a lookup of the next id between the erasures.
   for (std::size_t at = 0; at < ids.size(); ++at) {
      if (at / 4 % 3 == 0) erase(ids[at]);
      table.find(EntityId(ids[(at + 1) % ids.size()]));
   }
   findsWhatIsExpected();
   EXPECT_FALSE(table.erase(EntityId(ids[0])));

   for (std::size_t at = 0; at < ids.size(); at += 12) insert(ids[at]);
   findsWhatIsExpected();

   // Each place among the shortcuts is asked first for the page that it was asked for last.
   for (std::uint64_t const id : ids) table.find(EntityId(id));
   table.clear();
   for (auto id = ids.rbegin(); id != ids.rend(); ++id) EXPECT_FALSE(table.find(EntityId(*id)));
   expected.clear();
   findsWhatIsExpected();
   insert(ids[5]);
   findsWhatIsExpected();
}

}  // namespace
}  // namespace attrlog
