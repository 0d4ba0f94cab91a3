#pragma once

#include <cstring>
#include <string>
#include <type_traits>

namespace qr::reportrt {

// Plain values packed into a byte string one after another, without padding, and read back in
// the same order.
template <typename T> void appendBytes(std::string& out, T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

class ByteReader {
  public:
    explicit ByteReader(const std::string& bytes) : at_(bytes.data()) {}

    template <typename T> T read() {
        static_assert(std::is_trivially_copyable_v<T>);
        T value;
        std::memcpy(&value, at_, sizeof value);
        at_ += sizeof value;
        return value;
    }
    const char* take(std::size_t length) {
        const char* start = at_;
        at_ += length;
        return start;
    }

  private:
    const char* at_;
};

} // namespace qr::reportrt
