#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace platform::web {

static_assert(std::endian::native == std::endian::little, "the browser reads little-endian");

// Appends little-endian values to a byte buffer that the browser side reads with a DataView.
// clear() keeps the capacity, so a writer reused every frame stops allocating once it has
// seen its largest frame.
class ByteWriter {
 public:
  explicit ByteWriter(std::size_t reserve = 0) { bytes_.reserve(reserve); }

  void clear() { bytes_.clear(); }
  const std::uint8_t* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  std::size_t capacity() const { return bytes_.capacity(); }

  void u8(std::uint8_t v) { bytes_.push_back(v); }
  void u16(std::uint16_t v) { raw(&v, sizeof v); }
  void u32(std::uint32_t v) { raw(&v, sizeof v); }
  void i32(std::int32_t v) { raw(&v, sizeof v); }
  void f32(float v) { raw(&v, sizeof v); }
  // A string as its UTF-8 byte count (u32) and bytes.
  void str(std::string_view s) {
    u32(static_cast<std::uint32_t>(s.size()));
    raw(s.data(), s.size());
  }
  // Where a u32 written now lands, to fill it in later (counts known only at the end).
  std::size_t reserveU32() {
    const std::size_t at = bytes_.size();
    u32(0);
    return at;
  }
  void patchU32(std::size_t at, std::uint32_t v) { std::memcpy(bytes_.data() + at, &v, sizeof v); }

 private:
  // wasm and every machine we build for are little-endian, so the bytes go as they lie.
  void raw(const void* p, std::size_t n) {
    if (n == 0) return;
    const std::size_t at = bytes_.size();
    bytes_.resize(at + n);
    std::memcpy(bytes_.data() + at, p, n);
  }
  std::vector<std::uint8_t> bytes_;
};

}  // namespace platform::web
