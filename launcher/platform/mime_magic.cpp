#include "launcher/platform/mime_magic.h"

#include <QtEndian>
#include <algorithm>
#include <optional>

namespace pegrl32 {
namespace {

// No rule of a real database looks further than a few tens of kilobytes
// into a file; a rule that asks for more is held to this.
constexpr qsizetype kMostBytesLooked = 256 * 1024;
constexpr qsizetype kMostRange = 64 * 1024;

// Reads the rules file from front to back; every read fails rather than
// run past the end.
class RulesReader {
 public:
  explicit RulesReader(const QByteArray& bytes) : b_(bytes) {}

  bool atEnd() const { return at_ >= b_.size(); }
  char peek() const { return atEnd() ? '\0' : b_[at_]; }
  bool take(char c) {
    if (peek() != c || atEnd()) return false;
    ++at_;
    return true;
  }
  // A decimal number, or nullopt when none stands here (or it is huge).
  std::optional<qsizetype> number() {
    qsizetype n = 0;
    const qsizetype start = at_;
    while (!atEnd() && b_[at_] >= '0' && b_[at_] <= '9') {
      n = n * 10 + (b_[at_++] - '0');
      if (n > (qsizetype{1} << 40)) return std::nullopt;
    }
    if (at_ == start) return std::nullopt;
    return n;
  }
  std::optional<QByteArray> bytes(qsizetype n) {
    if (n < 0 || n > b_.size() - at_) return std::nullopt;
    QByteArray out = b_.mid(at_, n);
    at_ += n;
    return out;
  }
  // The text up to c (c taken too), or nullopt when c does not follow.
  std::optional<QByteArray> until(char c) {
    const qsizetype end = b_.indexOf(c, at_);
    if (end < 0) return std::nullopt;
    QByteArray out = b_.mid(at_, end - at_);
    at_ = end + 1;
    return out;
  }

 private:
  const QByteArray& b_;
  qsizetype at_ = 0;
};

// Values of a word size above one are stored big-endian; the file's data
// is compared in this machine's order.
void toHostOrder(QByteArray& bytes, qsizetype wordSize) {
  if (QSysInfo::ByteOrder == QSysInfo::BigEndian || wordSize <= 1) return;
  for (qsizetype i = 0; i + wordSize <= bytes.size(); i += wordSize) {
    std::reverse(bytes.begin() + i, bytes.begin() + i + wordSize);
  }
}

}  // namespace

void MimeMagic::addRules(const QByteArray& file) {
  static const QByteArray kHeader("MIME-Magic\0\n", 12);
  if (!file.startsWith(kHeader)) return;
  RulesReader in(file);
  (void)in.bytes(kHeader.size());
  std::vector<Section> added;
  while (!in.atEnd()) {
    Section section;
    const auto priority = in.take('[') ? in.number() : std::nullopt;
    const auto type = priority && in.take(':') ? in.until(']') : std::nullopt;
    if (!type || !in.take('\n')) break;
    section.priority = static_cast<int>(std::min<qsizetype>(*priority, 100));
    section.type = QString::fromUtf8(*type);
    bool cut = false;
    while (!in.atEnd() && in.peek() != '[') {
      Rule rule;
      if (in.peek() != '>') {
        const auto indent = in.number();
        if (!indent || *indent > 64) {
          cut = true;
          break;
        }
        rule.indent = static_cast<int>(*indent);
      }
      const auto offset = in.take('>') ? in.number() : std::nullopt;
      const auto high = offset && in.take('=') ? in.bytes(1) : std::nullopt;
      const auto low = high ? in.bytes(1) : std::nullopt;
      const auto value = low ? in.bytes(qFromBigEndian<quint16>(*high + *low)) : std::nullopt;
      if (!value) {
        cut = true;
        break;
      }
      rule.offset = *offset;
      rule.value = *value;
      if (in.take('&')) {
        const auto mask = in.bytes(rule.value.size());
        if (!mask) {
          cut = true;
          break;
        }
        rule.mask = *mask;
      }
      qsizetype wordSize = 1;
      if (in.take('~')) wordSize = in.number().value_or(1);
      if (in.take('+')) rule.range = std::clamp<qsizetype>(in.number().value_or(1), 1, kMostRange);
      // Later versions may add fields; they end at the line's end.
      if (!in.until('\n')) {
        cut = true;
        break;
      }
      toHostOrder(rule.value, wordSize);
      toHostOrder(rule.mask, wordSize);
      needed_ = std::min(kMostBytesLooked,
                         std::max(needed_, rule.offset + rule.range - 1 + rule.value.size()));
      section.rules.push_back(std::move(rule));
    }
    if (cut) break;
    added.push_back(std::move(section));
  }
  for (Section& s : added) sections_.push_back(std::move(s));
  // Highest priority first; a stable sort keeps the earlier file's
  // sections ahead at equal priority.
  std::stable_sort(sections_.begin(), sections_.end(),
                   [](const Section& a, const Section& b) { return a.priority > b.priority; });
}

bool MimeMagic::matches(const Rule& rule, const QByteArray& head) {
  const qsizetype n = rule.value.size();
  if (n == 0) return false;
  for (qsizetype r = 0; r < rule.range; ++r) {
    const qsizetype at = rule.offset + r;
    if (at > head.size() - n) return false;
    bool same = true;
    for (qsizetype i = 0; i < n && same; ++i) {
      const char m = rule.mask.isEmpty() ? '\xFF' : rule.mask[i];
      same = (head[at + i] & m) == (rule.value[i] & m);
    }
    if (same) return true;
  }
  return false;
}

// A rule holds when it matches and, if rules are nested under it, at least
// one of them holds; the section holds when one of its top rules does.
bool MimeMagic::sectionMatches(const Section& section, const QByteArray& head) {
  const std::vector<Rule>& rules = section.rules;
  // holds[d]: the rule open at depth d matched so far.
  std::vector<bool> matched(rules.size(), false);
  std::vector<bool> hasChildMatch(rules.size(), false);
  std::vector<std::size_t> openAt;  // index of the open rule at each depth
  auto holds = [&](std::size_t i) {
    const bool leaf = i + 1 >= rules.size() || rules[i + 1].indent <= rules[i].indent;
    return matched[i] && (leaf || hasChildMatch[i]);
  };
  auto close = [&](int depth) {
    while (static_cast<int>(openAt.size()) > depth) {
      const std::size_t i = openAt.back();
      openAt.pop_back();
      if (holds(i)) {
        if (openAt.empty()) return true;
        hasChildMatch[openAt.back()] = true;
      }
    }
    return false;
  };
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const int depth = std::min(rules[i].indent, static_cast<int>(openAt.size()));
    if (close(depth)) return true;
    // A rule under a parent that failed cannot make it hold.
    matched[i] = (openAt.empty() || matched[openAt.back()]) && matches(rules[i], head);
    openAt.push_back(i);
  }
  return close(0);
}

QString MimeMagic::typeOf(const QByteArray& head) const {
  for (const Section& s : sections_) {
    if (sectionMatches(s, head)) return s.type;
  }
  return {};
}

}  // namespace pegrl32
