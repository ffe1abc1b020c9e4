// Searches of GETFILEINFOQQ on several threads at once: each thread's
// handles walk their own searches, whatever the others start and end.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "qelvmdd/file_routines.h"
#include "tests/support/unit_files.h"

namespace zandor {
namespace {

using FileSearchThreads = UnitFileTest;

TEST_F(FileSearchThreads, EachThreadWalksItsOwnSearches) {
  constexpr int kThreads = 4;
  constexpr int kFilesEach = 20;
  // All 80 files go into one directory before a thread starts, so the listing does not change
  // during the walks.
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kFilesEach; ++i) write_file("f" + std::to_string(i) + ".t" + std::to_string(t), "");
  std::vector<std::set<std::string>> found(kThreads);
  // Both vectors have their full size up front and each thread touches only its own element, so no
  // lock is needed.
  std::vector<int> rounds_done(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The index is captured by value because the loop goes on changing it.
    threads.emplace_back([t, &found, &rounds_done] {
      const std::string pattern = "*.t" + std::to_string(t);
      for (int round = 0; round < 25; ++round) {
        std::set<std::string> names;
        qelvmdd_file_info record;
        int32_t handle = QELVMDD_SEARCH_START;
        // A length of 0 ends the loop.
        while (int32_t length = GETFILEINFOQQ(pattern.data(), static_cast<int32_t>(pattern.size()), &record, &handle))
          names.insert(std::string(record.name, static_cast<std::size_t>(length)));
        // An early return leaves the count below 25, which the main thread reports after the join.
        if (handle != QELVMDD_SEARCH_OVER) return;
        // The first round is the reference for the later ones.
        if (round == 0) found[t] = names;
        if (names != found[t]) return;
        ++rounds_done[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(rounds_done[t], 25) << t;
    EXPECT_EQ(found[t].size(), static_cast<std::size_t>(kFilesEach)) << t;
    // The suffix is three characters, as thread numbers have one digit.
    for (const std::string& name : found[t]) EXPECT_EQ(name.substr(name.size() - 3), ".t" + std::to_string(t));
  }
}

}  // namespace
}  // namespace zandor
