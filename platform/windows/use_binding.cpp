/*
 * Binds a control's value to procedure memory by kind. Each factory fills only the members its
 * kind reads: a span for text and memo, a pointer and byte width for numbers, two shared functions
 * for custom. Get turns the bound storage into text, and Set parses text back, refusing without
 * writing when it does not fit. TableSource answers cells from rows it holds as strings.
 */
#include "platform/windows/use_binding.h"

#include <charconv>
#include <limits>
#include <optional>

namespace windows {
namespace {

// Surrounding blanks are dropped and an empty text reads as 0. A leading '+' is skipped because
// from_chars does not take one. Any character left over, or a value beyond int64, gives nullopt.
std::optional<std::int64_t> ReadWhole(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (s.empty()) return 0;
  std::int64_t v = 0;
  const char* first = s.data();
  if (s.front() == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), v);
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

template <class T>
bool StoreNumber(void* p, std::int64_t v) {
  // The range is checked in int64 before narrowing, so 256 or -1 into a uint8_t is refused and the
  // variable keeps its value.
  if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
  *static_cast<T*>(p) = static_cast<T>(v);
  return true;
}

}  // namespace

Use Use::Text(std::span<char> field) {
  Use u;
  u.kind_ = Kind::kText;
  u.bytes_ = field;
  return u;
}

Use Use::Number(std::int64_t* value) {
  Use u;
  u.kind_ = Kind::kNumber;
  u.number_ = value;
  u.number_size_ = 8;
  return u;
}
Use Use::Number(std::int32_t* value) {
  // Starts from the 64-bit binding, then repoints it. Get and Set switch on number_size_ to read
  // and write the right width.
  Use u = Number(static_cast<std::int64_t*>(nullptr));
  u.number_ = value;
  u.number_size_ = 4;
  return u;
}
Use Use::Number(std::int16_t* value) {
  Use u = Number(static_cast<std::int64_t*>(nullptr));
  u.number_ = value;
  u.number_size_ = 2;
  return u;
}
Use Use::Number(std::uint8_t* value) {
  Use u = Number(static_cast<std::int64_t*>(nullptr));
  u.number_ = value;
  u.number_size_ = 1;
  return u;
}

Use Use::Memo(std::span<char> buffer) {
  Use u;
  u.kind_ = Kind::kMemo;
  u.bytes_ = buffer;
  return u;
}

Use Use::Custom(std::function<std::string()> get, std::function<bool(std::string_view)> set,
                std::size_t capacity) {
  Use u;
  u.kind_ = Kind::kCustom;
  // Held by shared_ptr, so every copy of this Use calls the same function objects.
  u.get_ = std::make_shared<std::function<std::string()>>(std::move(get));
  u.set_ = std::make_shared<std::function<bool(std::string_view)>>(std::move(set));
  u.custom_capacity_ = capacity;
  return u;
}

std::size_t Use::capacity() const {
  switch (kind_) {
    case Kind::kText:
    case Kind::kMemo:
      return bytes_.size();
    case Kind::kCustom:
      return custom_capacity_;
    default:
      return 0;
  }
}

std::string Use::Get() const {
  switch (kind_) {
    case Kind::kNone:
      return {};
    case Kind::kText:
      return std::string(runtime::Clip(std::string_view(bytes_.data(), bytes_.size())));
    case Kind::kNumber: {
      std::int64_t v = 0;
      switch (number_size_) {
        case 8:
          v = *static_cast<std::int64_t*>(number_);
          break;
        case 4:
          v = *static_cast<std::int32_t*>(number_);
          break;
        case 2:
          v = *static_cast<std::int16_t*>(number_);
          break;
        default:
          v = *static_cast<std::uint8_t*>(number_);
          break;
      }
      return std::to_string(v);
    }
    case Kind::kMemo: {
      std::string_view raw(bytes_.data(), bytes_.size());
      // Only the text before the first NUL counts. It is then clipped, and each CR just before an
      // LF is dropped, so a stored "a\r\nb" reads as "a\nb".
      raw = raw.substr(0, raw.find('\0'));
      raw = runtime::Clip(raw);
      std::string out;
      out.reserve(raw.size());
      for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        out += raw[i];
      }
      return out;
    }
    case Kind::kCustom:
      return (*get_)();
  }
  return {};
}

bool Use::Set(std::string_view value) const {
  switch (kind_) {
    case Kind::kNone:
      return false;
    case Kind::kText:
      // Measured after runtime::Clip, as Get reads it. A longer value is refused with the field
      // unchanged.
      if (runtime::Clip(value).size() > bytes_.size()) return false;
      runtime::AssignText(bytes_, value);
      return true;
    case Kind::kNumber: {
      const std::optional<std::int64_t> v = ReadWhole(value);
      if (!v) return false;
      switch (number_size_) {
        case 8:
          return StoreNumber<std::int64_t>(number_, *v);
        case 4:
          return StoreNumber<std::int32_t>(number_, *v);
        case 2:
          return StoreNumber<std::int16_t>(number_, *v);
        default:
          return StoreNumber<std::uint8_t>(number_, *v);
      }
    }
    case Kind::kMemo: {
      std::string stored;
      stored.reserve(value.size());
      for (std::size_t i = 0; i < value.size(); ++i) {
        // CR LF first collapses to LF, then every LF becomes CR LF. So "a\nb\r\nc" is stored as
        // the 7 bytes "a\r\nb\r\nc", and the size check counts the added CRs.
        if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') continue;
        if (value[i] == '\n') stored += '\r';
        stored += value[i];
      }
      if (runtime::Clip(stored).size() > bytes_.size()) return false;
      runtime::AssignText(bytes_, stored);
      return true;
    }
    case Kind::kCustom:
      return (*set_)(value);
  }
  return false;
}

std::string TableSource::Cell(std::size_t row, std::size_t column) const {
  // A row or column outside the stored rows reads as empty text instead of failing.
  if (row >= rows.size() || column >= rows[row].size()) return {};
  return rows[row][column];
}

}  // namespace windows
