// The C++ limit for the workloads of statement_peer.f90: the same texts made
// with std::to_chars and taken back with std::from_chars, and the same files
// written and read with write() and read() directly.
//
//   statement_baseline MODE DIRECTORY N [WORKLOAD ...]
//
// MODE "record" makes one write() or read() per record, as an unbuffered
// unit does; "buffered" gathers records in a 64 KiB buffer, as a buffered
// unit does.  The other arguments and the output lines are those of
// statement_peer.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Size of the buffers inside Output and Input. Output counts on it exceeding 128 bytes by a wide
// margin, and Input needs one whole record with its newline to fit.
constexpr std::size_t kBufferSize = 65536;

// Keeps the compiler from dropping text nobody reads.
inline void keep(const void* p) { asm volatile("" : : "r"(p) : "memory"); }

// Right-justifies the digits of value in a field of width characters.
char* put_integer(char* out, int value, int width) {
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  auto length = static_cast<int>(end - digits);
  std::memset(out, ' ', static_cast<std::size_t>(width - length));
  std::memcpy(out + width - length, digits, static_cast<std::size_t>(length));
  return out + width;
}

// ES24.16E3: " d.ddddddddddddddddE+eee", a minus sign in place of the blank.
char* put_es24(char* out, double value) {
  char text[40];
  auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 16).ptr;
  auto e = static_cast<char*>(std::memchr(text, 'e', static_cast<std::size_t>(end - text)));
  auto mantissa = static_cast<std::size_t>(e - text);
  // The 2 skips the 'e' and the exponent's sign, which to_chars always writes in scientific form.
  auto exponent_digits = static_cast<std::size_t>(end - e - 2);
  char* p = out;
  // The mantissa is 18 characters, or 19 with a minus sign, so this puts down one blank or none
  // and keeps the field width constant.
  std::memset(p, ' ', 19 - mantissa);
  p += 19 - mantissa;
  std::memcpy(p, text, mantissa);
  p += mantissa;
  *p++ = 'E';
  *p++ = e[1];
  // to_chars gives at least two exponent digits and a double needs at most three, so e-20 gains
  // one zero and becomes E-020.
  std::memset(p, '0', 3 - exponent_digits);
  std::memcpy(p + 3 - exponent_digits, e + 2, exponent_digits);
  return p + 3;
}

// Needed before each from_chars, which does not skip leading blanks itself. An all-blank field
// returns end.
const char* skip_blanks(const char* p, const char* end) {
  while (p < end && *p == ' ') ++p;
  return p;
}

// Reads no further than width characters, so fields that touch, as in the 5i12 records, stay
// separate. A blank field leaves the 0.
int get_integer(const char* p, int width) {
  int value = 0;
  std::from_chars(skip_blanks(p, p + width), p + width, value);
  return value;
}

double get_real(const char* p, int width) {
  double value = 0;
  std::from_chars(skip_blanks(p, p + width), p + width, value);
  return value;
}

// Both vectors hold n values; run takes n from k and indexes x with it.
struct Data {
  std::vector<double> x;
  std::vector<int> k;
};

// An internal file: the field, then blanks to the end of the CHARACTER(32).
template <typename Put>
void internal_write(std::size_t n, Put put) {
  char text[32];
  for (std::size_t i = 0; i < n; ++i) {
    char* end = put(text, i);
    std::memset(end, ' ', static_cast<std::size_t>(text + sizeof text - end));
    keep(text);
  }
}

// Callers build each record in place: record() gives the spot, the caller writes there, and
// finish() takes the end of the text. Nothing is copied between the two calls.
class Output {
 public:
  Output(const std::string& path, bool buffered)
      : fd_(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)), buffered_(buffered) {
    if (fd_ < 0) { std::perror(path.c_str()); std::exit(1); }
  }
  char* record() { return buffered_ ? buffer_ + used_ : buffer_; }
  // Adds the newline, so the caller must leave one byte free after the text.
  void finish(char* end) {
    *end++ = '\n';
    if (!buffered_) { put(buffer_, end); return; }
    used_ = static_cast<std::size_t>(end - buffer_);
    // Flushing above 65408 bytes leaves at least 128 for the next record, and the longest one here
    // is 61 with its newline. Records of 5 bytes go out after 13082 of them, at 65410 bytes.
    if (used_ > kBufferSize - 128) { put(buffer_, end); used_ = 0; }
  }
  // Writes the remainder of a buffered file. Unbuffered output never changes used_, so it only
  // closes here.
  ~Output() {
    if (used_ != 0) put(buffer_, buffer_ + used_);
    close(fd_);
  }

 private:
  // A partial write counts as a failure and ends the program; it is not resumed.
  void put(const char* begin, const char* end) {
    if (write(fd_, begin, static_cast<std::size_t>(end - begin)) != end - begin) { std::perror("write"); std::exit(1); }
  }
  int fd_;
  bool buffered_;
  std::size_t used_ = 0;
  char buffer_[kBufferSize];
};

// Hands out pointers into its own buffer, so a record is valid only until the next call of
// record().
class Input {
 public:
  Input(const std::string& path, bool buffered)
      : fd_(open(path.c_str(), O_RDONLY)), buffered_(buffered) {
    if (fd_ < 0) { std::perror(path.c_str()); std::exit(1); }
  }
  // The next record of length bytes (its newline after them).
  const char* record(std::size_t length) {
    // Unbuffered, the length must match the file exactly, since the newline is read along with the
    // text and not looked for.
    if (!buffered_) {
      if (read(fd_, buffer_, length + 1) != static_cast<ssize_t>(length + 1)) fail();
      return buffer_;
    }
    // A record cut off by the end of the buffer has no newline yet. Of 5-byte records, 13107 fit
    // in 65536 bytes and one byte of the next is left over, which refill keeps.
    if (next_ == end_ || !std::memchr(buffer_ + next_, '\n', end_ - next_)) refill();
    const char* p = buffer_ + next_;
    auto newline = static_cast<const char*>(std::memchr(p, '\n', end_ - next_));
    if (newline == nullptr) fail();
    next_ = static_cast<std::size_t>(newline + 1 - buffer_);
    return p;
  }
  ~Input() { close(fd_); }

 private:
  // Moves the unread tail to the front before reading behind it, so a split record becomes
  // contiguous. End of file counts as failure, because callers ask only for records they expect.
  void refill() {
    std::memmove(buffer_, buffer_ + next_, end_ - next_);
    end_ -= next_;
    next_ = 0;
    ssize_t got = read(fd_, buffer_ + end_, kBufferSize - end_);
    if (got <= 0) fail();
    end_ += static_cast<std::size_t>(got);
  }
  [[noreturn]] static void fail() { std::fputs("statement_baseline: short file\n", stderr); std::exit(1); }
  int fd_;
  bool buffered_;
  std::size_t next_ = 0, end_ = 0;
  char buffer_[kBufferSize];
};

[[noreturn]] void differs(const char* name) {
  std::fprintf(stderr, "statement_baseline: %s: a value read back differs\n", name);
  std::exit(1);
}

using Clock = std::chrono::steady_clock;

// Runs one workload; returns the wall time from start to its end.
Clock::duration run(const std::string& name, const Data& d, const std::string& directory, bool buffered) {
  std::size_t n = d.k.size();
  if (name == "setup") return {};
  auto put_i4 = [&](char* out, std::size_t i) { return put_integer(out, d.k[i], 4); };
  auto put_es = [&](char* out, std::size_t i) { return put_es24(out, d.x[i]); };
  if (name == "internal_write_i4" || name == "internal_write_es") {
    auto start = Clock::now();
    if (name == "internal_write_i4") internal_write(n, put_i4);
    else internal_write(n, put_es);
    return Clock::now() - start;
  }
  if (name == "internal_read_i4" || name == "internal_read_es") {
    bool reals = name == "internal_read_es";
    std::vector<char> texts(32 * n, ' ');
    // The texts are made before the clock starts. Each has a 32-byte slot already filled with
    // blanks, so only the field itself is written.
    for (std::size_t i = 0; i < n; ++i) reals ? put_es(&texts[32 * i], i) : put_i4(&texts[32 * i], i);
    std::vector<int> m(n);
    std::vector<double> y(n);
    auto start = Clock::now();
    for (std::size_t i = 0; i < n; ++i) {
      if (reals) y[i] = get_real(&texts[32 * i], 24);
      else m[i] = get_integer(&texts[32 * i], 4);
    }
    auto elapsed = Clock::now() - start;
    // Exact comparison is right for the reals too: 17 significant digits identify a double
    // uniquely. The check comes after the clock has stopped.
    if (reals ? y != d.x : m != d.k) differs(name.c_str());
    return elapsed;
  }
  for (int threads : {1, 4}) {
    for (const char* kind : {"i4", "es"}) {
      // At most one of the four combinations matches the name, for example
      // "internal_write_es_4threads"; other names fall through to the file workloads.
      if (name != "internal_write_" + std::string(kind) + (threads == 1 ? "_1thread" : "_4threads")) continue;
      // The clock starts once the threads exist, as OpenMP's team does.
      bool reals = kind[0] == 'e';
      // Each thread counts itself in and then spins on go, so thread creation stays out of the
      // measured time.
      std::atomic<int> waiting{threads};
      std::atomic<bool> go{false};
      std::vector<std::thread> team;
      for (int t = 0; t < threads; ++t)
        team.emplace_back([&] {
          waiting.fetch_sub(1);
          while (!go.load()) std::this_thread::yield();
          // Every thread makes all n texts, so four threads do four times the work of one; with
          // perfect scaling both report the same time.
          reals ? internal_write(n, put_es) : internal_write(n, put_i4);
        });
      while (waiting.load() != 0) std::this_thread::yield();
      auto start = Clock::now();
      go.store(true);
      // The threads hold references to waiting, go and the put lambdas, so they must be joined
      // before this scope ends.
      for (auto& thread : team) thread.join();
      return Clock::now() - start;
    }
  }
  // Only the part after the first underscore names the file, so write_i4 and read_i4 share
  // statement_peer_i4.txt. A read therefore needs the matching write before it.
  std::string path = directory + "/statement_peer_" + name.substr(name.find('_') + 1) + ".txt";
  if (name == "write_i4" || name == "write_es" || name == "write_5i12") {
    auto out = std::make_unique<Output>(path, buffered);
    auto start = Clock::now();
    if (name == "write_i4") {
      for (std::size_t i = 0; i < n; ++i) out->finish(put_i4(out->record(), i));
    } else if (name == "write_es") {
      for (std::size_t i = 0; i < n; ++i) out->finish(put_es(out->record(), i));
    } else {
      // Stepping by five stays within k only because main has made n a multiple of 5.
      for (std::size_t i = 0; i < n; i += 5) {
        char* p = out->record();
        for (std::size_t j = i; j < i + 5; ++j) p = put_integer(p, d.k[j] * 1000 - 7, 12);
        out->finish(p);
      }
    }
    // Destroying the object inside the timed span counts the last buffer's write and the close;
    // the open came before the clock.
    out.reset();
    return Clock::now() - start;
  }
  if (name == "read_i4" || name == "read_es" || name == "read_5i12") {
    std::vector<int> m(n);
    std::vector<double> y(n);
    auto in = std::make_unique<Input>(path, buffered);
    auto start = Clock::now();
    if (name == "read_i4") {
      for (std::size_t i = 0; i < n; ++i) m[i] = get_integer(in->record(4), 4);
    } else if (name == "read_es") {
      for (std::size_t i = 0; i < n; ++i) y[i] = get_real(in->record(24), 24);
    } else {
      for (std::size_t i = 0; i < n; i += 5) {
        const char* p = in->record(60);
        for (std::size_t j = i; j < i + 5; ++j) m[j] = get_integer(p + 12 * (j - i), 12);
      }
    }
    in.reset();
    auto elapsed = Clock::now() - start;
    // Removes the file before the comparison, so it is gone even when the values differ. Another
    // read needs a new write first.
    unlink(path.c_str());
    bool same = true;
    for (std::size_t i = 0; i < n; ++i) {
      if (name == "read_i4") same = same && m[i] == d.k[i];
      else if (name == "read_es") same = same && y[i] == d.x[i];
      else same = same && m[i] == d.k[i] * 1000 - 7;
    }
    if (!same) differs(name.c_str());
    return elapsed;
  }
  std::fprintf(stderr, "statement_baseline: no workload %s\n", name.c_str());
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: statement_baseline record|buffered DIRECTORY N [WORKLOAD ...]\n", stderr);
    return 2;
  }
  bool buffered = std::strcmp(argv[1], "buffered") == 0;
  std::string directory = argv[2];
  std::size_t n = std::strtoull(argv[3], nullptr, 10);
  // Rounds down to whole 5i12 records, 1003 to 1000, and must come before the data is made.
  n -= n % 5;
  // The values of statement_peer.f90.
  Data d;
  for (std::size_t i = 1; i <= n; ++i) {
    double x = (static_cast<double>(i) / 7.0) * std::pow(10.0, static_cast<int>(i % 41) - 20);
    d.x.push_back(i % 3 == 0 ? -x : x);
    // The product is taken in 64 bits, as it passes the int range from about i = 271,000. Results
    // run from -999 to 8999 and so fit four characters; i = 1 gives 7919 - 999 = 6920.
    d.k.push_back(static_cast<int>(static_cast<std::int64_t>(i) * 7919 % 9999) - 999);
  }
  std::vector<std::string> names(argv + 4, argv + argc);
  if (names.empty())
    names = {"internal_write_i4", "internal_read_i4", "internal_write_es", "internal_read_es",
             "internal_write_i4_1thread", "internal_write_i4_4threads", "internal_write_es_1thread",
             "internal_write_es_4threads", "write_i4", "read_i4", "write_es", "read_es",
             "write_5i12", "read_5i12"};
  for (const auto& name : names) {
    // The figure is nanoseconds per value, not per record: a 5i12 record counts as five.
    auto elapsed = std::chrono::duration<double, std::nano>(run(name, d, directory, buffered)).count();
    std::printf("%s %.1f\n", name.c_str(), elapsed / static_cast<double>(n));
  }
  return 0;
}
