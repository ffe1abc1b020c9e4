// The ends of a program: STOP in its forms, EXIT, a severe error and
// for_rtl_finish_; each must leave every record written before it in its
// file.  Each case runs in a child process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "host/host.h"
#include "qelvmdd/open_builder.hpp"
#include "qelvmdd/runtime.h"
#include "qelvmdd/statement_builder.hpp"
#include "tests/support/child_process.h"
#include "tests/support/unit_fixture.h"

namespace zandor {
namespace {

using qelvmdd::Open;
using qelvmdd::Statement;
using testing::ChildResult;
using testing::file_contents;
using testing::run_in_child;
using testing::temp_path;

struct Files {
  std::string plain = temp_path("plain.txt");
  std::string buffered = temp_path("buffered.txt");
  std::string unformatted = temp_path("unformatted.dat");
};

// Opens three units (one BUFFERED) and writes records to each.
void write_records(const Files& files) {
  ASSERT_EQ(Open(31).text(QELVMDD_OPEN_FILE, files.plain).text(QELVMDD_OPEN_STATUS, "REPLACE").call(), 0);
  ASSERT_EQ(Open(32)
                .text(QELVMDD_OPEN_FILE, files.buffered)
                .text(QELVMDD_OPEN_STATUS, "REPLACE")
                .text(QELVMDD_OPEN_BUFFERED, "YES")
                .call(),
            0);
  for (std::int32_t i = 1; i <= 3; ++i) {
    ASSERT_EQ(Statement::write_fmt(31, "(I3)").item(i).end(), 0);
    ASSERT_EQ(Statement::write_fmt(32, "('line',I2)").item(i).end(), 0);
  }
}

void expect_every_record(const Files& files) {
  EXPECT_EQ(file_contents(files.plain), "  1\r\n  2\r\n  3\r\n");
  EXPECT_EQ(file_contents(files.buffered), "line 1\r\nline 2\r\nline 3\r\n");
}

TEST(Termination, EveryExitPathKeepsEveryRecord) {
  struct Path {
    const char* name;
    void (*end)();
    int status;
  };
  const Path paths[] = {
      {"STOP", [] { for_stop("", 0); }, 0},
      {"STOP 7", [] { for_stop_core("7", 1, 0, 7, 1, 0); }, 7},
      {"EXIT", [] {
         std::int32_t status = 4;
         for_exit(&status);
       }, 4},
      {"severe error", [] {
         std::int32_t n = 1;
         Statement::write_fmt(-6, "(I3)").item(n).end();  // invalid unit, no IOSTAT=
       }, 32},
      {"for_rtl_finish_", [] { std::exit(for_rtl_finish_()); }, 0},
  };
  for (const Path& path : paths) {
    Files files;
    ChildResult child = run_in_child([&] {
      write_records(files);
      path.end();
    });
    EXPECT_TRUE(child.exited) << path.name;
    EXPECT_EQ(child.exit_status, path.status) << path.name << ": " << child.standard_error;
    expect_every_record(files);
  }
}

// A C program that returns from main (or calls exit) without the library's
// termination still finds what its BUFFERED units held in the files.
TEST(Termination, ExitWithoutTerminationKeepsBufferedRecords) {
  Files files;
  ChildResult child = run_in_child([&] {
    write_records(files);
    std::exit(0);
  });
  EXPECT_TRUE(child.exited);
  EXPECT_EQ(child.exit_status, 0);
  expect_every_record(files);
}

// STOP and a severe report end the process while another thread waits in
// READ on a pipe that stays open.
TEST(Termination, EndsWhileAnotherThreadWaitsForInput) {
  const std::pair<const char*, void (*)()> ends[] = {
      {"STOP", [] { for_stop("DONE", 4); }},
      {"severe error", [] {
         std::int32_t n = 1;
         Statement::write_fmt(-6, "(I3)").item(n).end();
       }},
  };
  for (const auto& [name, end] : ends) {
    Files files;
    ChildResult child = run_in_child([&] {
#if !defined(_WIN32)
      alarm(20);  // a hang ends the child by SIGALRM instead of the test
#endif
      host::Handle reader_end, writer_end;
      ASSERT_TRUE(host::pipe_create(&reader_end, &writer_end));
      ASSERT_TRUE(host::set_standard_handle(host::StandardHandle::kInput, reader_end));
      write_records(files);
      std::thread reader([] {
        float v = 0;
        Statement::read_list(5).item(v).end();  // READ (5,*) V: never satisfied
      });
      reader.detach();
      std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the reader holds unit 5 by now
      end();
    });
    EXPECT_TRUE(child.exited) << name << " signal " << child.signal;
    expect_every_record(files);
  }
}

TEST(Termination, StopWritesItsWholeText) {
  ChildResult child = run_in_child([] {
    std::string text(5000, 's');
    text.back() = 'E';
    for_stop(text.data(), static_cast<qelvmdd_charlen>(text.size()));
  });
  EXPECT_EQ(child.exit_status, 0);
  EXPECT_EQ(child.standard_error, std::string(4999, 's') + "E\r\n");
}

TEST(Termination, StopWritesItsOperandOnTheRightUnit) {
  ChildResult plain = run_in_child([] { for_stop("DONE", 4); });
  EXPECT_EQ(plain.exit_status, 0);
  EXPECT_EQ(plain.standard_error, "DONE\r\n");
  EXPECT_EQ(plain.standard_output, "");

  ChildResult bare = run_in_child([] { for_stop("", 0); });
  EXPECT_EQ(bare.exit_status, 0);
  EXPECT_EQ(bare.standard_error, "");
  EXPECT_EQ(bare.standard_output, "");

  constexpr std::uint32_t kMessageForm = 0x8000000;
  ChildResult code = run_in_child([] { for_stop_core("3", 1, kMessageForm, 3, 1, 0); });
  EXPECT_EQ(code.exit_status, 3);
  EXPECT_EQ(code.standard_output, "Return code 3\r\n");

  ChildResult digit = run_in_child([] { for_stop_core("3", 1, 0, 3, 1, 0); });
  EXPECT_EQ(digit.exit_status, 3);
  EXPECT_EQ(digit.standard_error, "3\r\n");

  ChildResult message = run_in_child([] { for_stop_core("", 0, kMessageForm, 0, 0, 0); });
  EXPECT_EQ(message.exit_status, 0);
  EXPECT_EQ(message.standard_output, "Stop - Program terminated.\r\n");
}

TEST(Termination, SevereReportEndsWithTheCodeAfterClosingUnits) {
  Files files;
  ChildResult child = run_in_child([&] {
    write_records(files);
    // OPEN (10, FILE='missing', STATUS='OLD') without IOSTAT=
    Open(10).text(QELVMDD_OPEN_FILE, temp_path("missing.dat")).text(QELVMDD_OPEN_STATUS, "OLD").call();
  });
  EXPECT_EQ(child.exit_status, 29);  // 0xC000001D, its low 8 bits
  EXPECT_NE(child.standard_error.find("zandor: severe (29): file not found, unit 10, file"), std::string::npos)
      << child.standard_error;
  expect_every_record(files);
}

}  // namespace
}  // namespace zandor
