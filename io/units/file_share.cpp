/*
 * Keeps a hashed table of reference-counted records, so that units open on the same file name
 * share one. attach_file_share turns the unit's name into a key, hashes it to a bucket and finds
 * or inserts the record in that bucket's sorted chain; detach_file_share returns to the bucket
 * through the number kept in the record. Both change chains and counts inside a BucketSection,
 * which brackets the work with the bucket's lock and signal handling. Each successful attach needs
 * one detach.
 */
#include "io/units/file_share.h"

#include <cstring>
#include <new>

#include "host/host.h"
#include "io/units/lub.h"
#include "runtime/lock_tables.h"
#include "runtime/memory.h"

namespace zandor {

namespace {

constexpr char kConsoleOutputName[] = "CONOUT$";

// Only name is folded to upper case, so wanted must be given in capitals.
bool same_name_ignoring_case(const char* name, const char* wanted) {
  for (; *name != '\0' && *wanted != '\0'; ++name, ++wanted) {
    char a = *name >= 'a' && *name <= 'z' ? static_cast<char>(*name - 'a' + 'A') : *name;
    if (a != *wanted) return false;
  }
  return *name == '\0' && *wanted == '\0';
}

// Console input and output share the record of "CONOUT$".
const char* share_key(const LUB& lub) {
  if (same_name_ignoring_case(lub.file_name, "CON") && lub.structure == StructureKind::kTerminal)
    return kConsoleOutputName;
  // The handle is examined here, so it must be set before the unit is attached.
  if (same_name_ignoring_case(lub.file_name, "CONIN$") && host::is_character_device(lub.handle))
    return kConsoleOutputName;
  return lub.file_name;
}

std::uint64_t little_endian_bytes(const char* bytes, std::size_t count) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < count; ++i)
    value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return value;
}

class BucketSection {
 public:
  explicit BucketSection(FileNameBucket& bucket) : bucket_(bucket) {
    // A bucket is held only for a search or an insertion; contention past the
    // spin limit still proceeds rather than lose the record.
    acquired_ = lock_acquire(bucket_.lock, cond::kContention) == kSuccess;
    if (reentrancy_at_least(kReentrancySignals)) protect_signals(bucket_.saved_signals);
  }
  ~BucketSection() {
    // The saved signals lie in the bucket, so they are restored before the lock is released and
    // another holder can overwrite them.
    if (reentrancy_at_least(kReentrancySignals)) restore_signals(bucket_.saved_signals);
    if (acquired_) lock_release(bucket_.lock);
  }
  BucketSection(const BucketSection&) = delete;
  BucketSection& operator=(const BucketSection&) = delete;

 private:
  FileNameBucket& bucket_;
  bool acquired_;
};

}  // namespace

std::uint32_t file_share_hash(const char* key, std::size_t length) {
  // Long names lose up to 8 leading bytes, then the first and last 8 of the rest are combined. Of
  // 30 bytes, 8 to 15 and 22 to 29 count; the others do not affect the bucket.
  if (length > 16) {
    std::size_t skip = length - 16 < 8 ? length - 16 : 8;
    key += skip;
    length -= skip;
  }
  std::uint64_t value = little_endian_bytes(key, length < 8 ? length : 8);
  if (length > 8) value ^= little_endian_bytes(key + length - 8, 8);
  std::int32_t folded = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) ^
                                                  static_cast<std::uint32_t>(value >> 32));
  // The signed remainder lies between -520 and 520; dropping the sign gives a bucket from 0 to
  // 520.
  std::int32_t remainder = folded % static_cast<std::int32_t>(kFileNameBuckets);
  return static_cast<std::uint32_t>(remainder < 0 ? -remainder : remainder);
}

ConditionCode attach_file_share(LUB& lub) {
  const char* key = share_key(lub);
  std::size_t length = std::strlen(key);
  std::uint32_t index = file_share_hash(key, length);
  FileNameBucket& bucket = file_name_buckets()[index];
  BucketSection section(bucket);

  FileShare* previous = nullptr;
  FileShare* at = bucket.chain;
  int order = 1;
  // Chains ascend in strcmp order, so the walk stops at the first name not below the key, and
  // previous and at then mark the insertion point.
  while (at != nullptr && (order = std::strcmp(at->name, key)) < 0) {
    previous = at;
    at = at->next;
  }
  if (at == nullptr || order != 0) {
    FileShare* record = nullptr;
    char* name = nullptr;
    if (ConditionCode failure = allocate(1, &record)) return failure;
    if (ConditionCode failure = allocate(length + 1, &name)) {
      release(record);
      return failure;
    }
    std::memcpy(name, key, length + 1);
    record = new (record) FileShare();
    record->name = name;
    record->bucket = index;
    record->previous = previous;
    record->next = at;
    if (at != nullptr) at->previous = record;
    if (previous != nullptr) previous->next = record;
    else bucket.chain = record;
    at = record;
  }
  lub.file_share = at;
  ++at->reference_count;
  return kSuccess;
}

void detach_file_share(LUB& lub) {
  FileShare* record = lub.file_share;
  if (record == nullptr) return;
  FileNameBucket& bucket = file_name_buckets()[record->bucket];
  {
    BucketSection section(bucket);
    lub.file_share = nullptr;
    if (--record->reference_count != 0) return;
    if (record->previous != nullptr) record->previous->next = record->next;
    else bucket.chain = record->next;
    if (record->next != nullptr) record->next->previous = record->previous;
  }
  // Unlinked and with no references left, the record can be freed outside the section.
  release(record->name);
  release(record);
}

}  // namespace zandor
