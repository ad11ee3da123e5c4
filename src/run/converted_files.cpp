#include "run/converted_files.h"

#include <stdint.h>
#include <stdlib.h>

namespace {

const size_t kFirstCapacity = 64;

// Mixes the identity's bits, so that inodes handed out one after the
// other spread over the table (the finaliser of splitmix64).
uint64_t hash_of(const FileId& id) {
  uint64_t x = id.inode ^ (id.device * 0x9E3779B97F4A7C15u);
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

bool same_id(const FileId& a, const FileId& b) {
  return a.device == b.device && a.inode == b.inode;
}

}  // namespace

ConvertedFiles::~ConvertedFiles() { free(slots_); }

size_t ConvertedFiles::find(const FileId& id) const {
  // Linear probing; the table is never more than half full, so an empty
  // slot ends every search.
  size_t mask = capacity_ - 1;
  size_t at = static_cast<size_t>(hash_of(id)) & mask;
  while (slots_[at].used && !same_id(slots_[at].id, id)) at = (at + 1) & mask;
  return at;
}

bool ConvertedFiles::contains(const FileId& id) const {
  return capacity_ != 0 && slots_[find(id)].used;
}

bool ConvertedFiles::add(const FileId& id, Memory& memory) {
  if (id.inode == 0) return true;
  if ((count_ + 1) * 2 > capacity_) {
    size_t capacity = capacity_ ? capacity_ * 2 : kFirstCapacity;
    Slot* slots = static_cast<Slot*>(memory.allocate(capacity * sizeof(Slot)));
    if (!slots) return false;
    for (size_t i = 0; i < capacity; ++i) slots[i] = Slot();
    Slot* old = slots_;
    size_t old_capacity = capacity_;
    slots_ = slots;
    capacity_ = capacity;
    for (size_t i = 0; i < old_capacity; ++i)
      if (old[i].used) slots_[find(old[i].id)] = old[i];
    free(old);
  }
  Slot& slot = slots_[find(id)];
  if (!slot.used) {
    slot.id = id;
    slot.used = true;
    ++count_;
  }
  return true;
}
