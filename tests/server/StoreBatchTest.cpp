// Sends that share one write: several of one installation merge as they would one after the
// other, the answers' world records include the batch itself, and copied rows keep any text.
#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "PgCluster.h"
#include "Store.h"
#include "TestSupport.h"

namespace tpserver {
namespace {

using tptest::MakeId;

using StoreBatchTest = tptest::OnEachBackend<tptest::StoreTest>;
INSTANTIATE_TEST_SUITE_P(Stores, StoreBatchTest, tptest::AllBackends(), tptest::BackendName);

// Queued at once onto one writer, so that they travel in a few big batches that hold the same
// installation many times over, in scrambled order.
TEST_P(StoreBatchTest, SendsOfOneInstallationInOneBatchMergeAsOneByOne) {
  auto store = MakeStore(db_, false, 1);
  store->Open();
  constexpr int kSends = 300;
  Figures expected;
  std::vector<std::future<WorldRecords>> answers;
  for (int i = 0; i < kSends; ++i) {
    Figures figures;
    figures.version = 2;
    figures.classicScore = (i * 7919) % 1000;
    figures.classicGames = i;
    figures.funStage = (i * 31) % 17;
    figures.videos = kSends - i;
    figures.language = i % 2 ? "Eng" : "Spa";
    for (int32_t Figures::*field : kFigureFields) {
      expected.*field = std::max(expected.*field, figures.*field);
    }
    expected.language = figures.language;
    auto promise = std::make_shared<std::promise<WorldRecords>>();
    answers.push_back(promise->get_future());
    // Two installations interleaved: the batch holds both, each many times.
    store->StoreFiguresAsync(
        MakeId(i % 2 ? 1 : 2), figures,
        [promise](const WorldRecords& records, const std::exception_ptr& error) {
          if (error) {
            promise->set_exception(error);
          } else {
            promise->set_value(records);
          }
        });
  }
  for (int i = 0; i < kSends; ++i) {
    EXPECT_EQ(answers[static_cast<std::size_t>(i)].get().classic, 0)
        << "send " << i << ": a send of figures is no world record";
  }
  Figures one = store->Find(MakeId(1))->figures;
  Figures two = store->Find(MakeId(2))->figures;
  EXPECT_EQ(std::max(one.classicScore, two.classicScore), expected.classicScore);
  EXPECT_EQ(one.classicGames, kSends - 1);
  EXPECT_EQ(two.classicGames, kSends - 2);
  EXPECT_EQ(two.videos, kSends);
  EXPECT_EQ(one.language, "Eng") << "the last one sent";
  EXPECT_EQ(two.language, "Spa");
  EXPECT_EQ(store->GetWorldRecords().classic, 0);
}

// Rows copied from another store go in many to a statement; their text comes through whatever
// it holds, and ids given twice merge.
TEST_P(StoreBatchTest, ImportedRowsKeepAnyTextAndMergeRepeatedIds) {
  auto store = MakeStore(db_, false, 1);
  std::vector<StoredInstallation> rows;
  const std::string languages[] = {"", "a\"b", "c\\d", "{e,f}", "NULL", " g "};
  for (int i = 0; i < 6; ++i) {
    StoredInstallation row;
    row.id = MakeId(i);
    row.figures.classicScore = 10 * i;
    row.figures.language = languages[i];
    rows.push_back(row);
  }
  StoredInstallation again = rows[3];
  again.figures.classicScore = 5;
  again.figures.funScore = 7;
  rows.push_back(again);
  store->Import(rows);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(store->Find(MakeId(i))->figures.language, languages[i]) << i;
  }
  EXPECT_EQ(store->Find(MakeId(3))->figures.classicScore, 30);
  EXPECT_EQ(store->Find(MakeId(3))->figures.funScore, 7);
  EXPECT_EQ(store->CountInstallations(), 6u);
}

}  // namespace
}  // namespace tpserver
