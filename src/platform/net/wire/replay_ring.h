#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace platform {

// The latest encoded records of one direction of one seat, numbered in the order they were
// queued, so that a rejoin can send again exactly what the other side has not had. Bounded in
// records and bytes; trim() drops the oldest, except those the caller still needs.
struct ReplayBounds {
  std::size_t records = 2000;
  std::size_t bytes = 256 * 1024;
};

class ReplayRing {
 public:
  using Bounds = ReplayBounds;
  ReplayRing() = default;
  explicit ReplayRing(Bounds bounds) : bounds_(bounds) {}

  // The number of the newest record (0 before any), and of the oldest one held (last() + 1
  // when none is held).
  std::uint32_t last() const { return last_; }
  std::uint32_t first() const { return last_ - static_cast<std::uint32_t>(sizes_.size()) + 1; }
  std::size_t records() const { return sizes_.size(); }
  std::size_t bytes() const { return bytes_.size(); }
  // What it holds, with its bookkeeping.
  std::size_t footprint() const { return bytes_.size() + sizes_.size() * sizeof(std::uint32_t); }
  bool overBounds() const { return sizes_.size() > bounds_.records || bytes_.size() > bounds_.bytes; }
  // Whether every record after `n` is still here.
  bool holdsAfter(std::uint32_t n) const { return n <= last_ && n + 1 >= first(); }

  // Forgets every record; numbering goes on after `last`.
  void reset(std::uint32_t last);
  // Appends one record, numbered last() + 1.
  void push(const std::uint8_t* data, std::size_t size);
  // Drops the oldest records while over the bounds, but none numbered above `keepAfter`.
  // False when what is left is still over them.
  bool trim(std::uint32_t keepAfter);
  // Forgets the records numbered up to n (the other side has them).
  void dropThrough(std::uint32_t n);
  // Calls f(data, size) for each record numbered above n, oldest first (holdsAfter(n) first).
  template <class F>
  void forEachAfter(std::uint32_t n, F&& f) const;

 private:
  Bounds bounds_;
  std::uint32_t last_ = 0;
  std::deque<std::uint8_t> bytes_;
  std::deque<std::uint32_t> sizes_;
};

template <class F>
void ReplayRing::forEachAfter(std::uint32_t n, F&& f) const {
  if (!holdsAfter(n)) return;
  std::size_t skip = n + 1 - first();
  std::size_t at = 0;
  for (std::size_t i = 0; i < skip; ++i) at += sizes_[i];
  std::vector<std::uint8_t> record;
  for (std::size_t i = skip; i < sizes_.size(); ++i) {
    const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(at);
    record.assign(begin, begin + static_cast<std::ptrdiff_t>(sizes_[i]));
    f(record.data(), record.size());
    at += sizes_[i];
  }
}

}  // namespace platform
