#include "os/profile_batch.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "os/profile_document.h"

namespace os {

// The file cut into blocks: what stands before the first header, then one
// block per header with the lines up to the next one. An edit of a section
// works on its blocks alone; what the file-wide rules need (the line end
// of the file's first line, the file's last line) is kept at hand by two
// cursors. A line is a view of its bytes: in the file's own bytes, which
// the batch may write over, or in text the batch made.
class ProfileBatch final : public ProfileEditSink {
 public:
  explicit ProfileBatch(std::string* bytes) : bytes_(bytes) {
    char* const base = bytes_->data();
    std::string_view rest = *bytes_;
    if (rest.substr(0, kBom.size()) == kBom) {
      bom_ = kBom.size();
      rest.remove_prefix(kBom.size());
    }
    // The lines counted first (memchr finds their ends many bytes at a
    // time), so that their list is made once.
    std::size_t count = 1;
    const char* const stop = rest.data() + rest.size();
    for (const char* at = rest.data();; ++count) {
      at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(stop - at)));
      if (at == nullptr) break;
      ++at;
    }
    lines_.reserve(count);
    // Where each block starts: 0 for what stands before the first header,
    // then every header.
    std::vector<std::size_t> starts = {0};
    while (!rest.empty()) {
      const std::size_t lf = rest.find('\n');
      Line line{base + (rest.data() - base), 0, kNoEnd};
      if (lf == std::string_view::npos) {
        line.size = static_cast<std::uint32_t>(rest.size());
        rest = {};
      } else {
        std::size_t end = lf;
        if (end > 0 && rest[end - 1] == '\r') --end;
        line.size = static_cast<std::uint32_t>(end);
        line.eol = end < lf ? kCrLf : kLf;
        rest.remove_prefix(lf + 1);
      }
      // A header is the line whose first byte but blanks is "[".
      std::size_t first = 0;
      while (first < line.size && IsBlank(line.data[first])) ++first;
      if (first < line.size && line.data[first] == '[') starts.push_back(lines_.size());
      lines_.push_back(line);
    }
    live_.reserve(starts.size());
    for (std::size_t b = 1; b < starts.size(); ++b) {
      const Classified c = ProfileDocument::ClassifyText(lines_[starts[b]].text());
      live_[FoldedProfileName(c.name)].push_back(b);
    }
    starts.push_back(lines_.size());
    blocks_.reserve(starts.size() - 1);
    for (std::size_t b = 0; b + 1 < starts.size(); ++b) {
      blocks_.emplace_back(&lines_, starts[b], starts[b + 1]);
    }
    DropEmptyTail();
  }

  ProfileBatch(const ProfileBatch&) = delete;
  ProfileBatch& operator=(const ProfileBatch&) = delete;

  bool changed() const { return changed_; }

  // Writes the blocks' lines as the new bytes, over the old ones when they
  // fit the buffer's room. Lines keep their order, so the file's lines
  // that move towards the start are copied first to last and those that
  // move towards the end last to first; neither overwrites a line not yet
  // copied. New text and the line ends come last.
  void Finish() {
    if (!changed_) return;
    const char* const old = bytes_->data();
    const std::size_t old_size = bytes_->size();
    auto in_file = [&](const Line& line) { return line.data >= old && line.data < old + old_size; };
    std::size_t size = bom_;
    for (const Block& block : blocks_) {
      for (std::size_t i = 0; i < block.size(); ++i) size += block[i].size + EndOf(block[i]).size();
    }
    std::string fresh;
    const bool in_place = size <= bytes_->capacity();
    if (in_place) {
      // Within the room: no line moves in memory.
      if (size > old_size) bytes_->resize(size);
    } else {
      fresh.resize(size);
      std::memcpy(fresh.data(), old, bom_);
    }
    char* const out = in_place ? bytes_->data() : fresh.data();
    auto copy = [&](const Line& line, std::size_t at) {
      if (line.size > 0 && out + at != line.data) std::memmove(out + at, line.data, line.size);
    };
    std::size_t at = bom_;
    for (const Block& block : blocks_) {
      for (std::size_t i = 0; i < block.size(); ++i) {
        const Line& line = block[i];
        if (in_file(line) && (!in_place || out + at <= line.data)) copy(line, at);
        at += line.size + EndOf(line).size();
      }
    }
    std::size_t end = at;
    for (auto block = blocks_.rbegin(); in_place && block != blocks_.rend(); ++block) {
      for (std::size_t i = block->size(); i-- > 0;) {
        const Line& line = (*block)[i];
        end -= line.size + EndOf(line).size();
        if (in_file(line) && out + end > line.data) copy(line, end);
      }
    }
    at = bom_;
    for (const Block& block : blocks_) {
      for (std::size_t i = 0; i < block.size(); ++i) {
        const Line& line = block[i];
        if (!in_file(line)) copy(line, at);
        at += line.size;
        const std::string_view eol = EndOf(line);
        if (!eol.empty()) std::memcpy(out + at, eol.data(), eol.size());
        at += eol.size();
      }
    }
    blocks_.clear();
    if (in_place) {
      bytes_->resize(at);
    } else {
      bytes_->swap(fresh);
    }
  }

  void Put(const ProfileEditView& e) override {
    switch (e.kind) {
      case ProfileEdit::Kind::kSetValue:
        SetValue(e.section, e.key, e.value);
        break;
      case ProfileEdit::Kind::kDeleteKey:
        DeleteKey(e.section, e.key);
        break;
      case ProfileEdit::Kind::kDeleteSection:
        DeleteSection(e.section);
        break;
    }
  }

 private:
  using Kind = ProfileDocument::Kind;
  using Classified = ProfileDocument::Classified;

  static constexpr std::string_view kBom = "\xEF\xBB\xBF";
  // A line's end: none (the file's last line only), LF or CR LF.
  enum End : std::uint8_t { kNoEnd, kLf, kCrLf };
  struct Line {
    // The line's text, without its end: in the file's bytes or in made_.
    char* data;
    std::uint32_t size;
    End eol;
    std::string_view text() const { return {data, size}; }
  };
  static std::string_view EndOf(const Line& line) {
    switch (line.eol) {
      case kLf:
        return "\n";
      case kCrLf:
        return "\r\n";
      case kNoEnd:
        break;
    }
    return {};
  }

  // A block's lines: they stand in the file's list until a line is added
  // to or removed from the block, which then takes them into a list of its
  // own. Most blocks of a batch only have values replaced, so their lines
  // are never moved. A section's block starts with its header.
  class Block {
   public:
    Block(std::vector<Line>* lines, std::size_t begin, std::size_t end)
        : lines_(lines), begin_(begin), end_(end) {}
    explicit Block(std::vector<Line> own) : own_(std::move(own)), owned_(true) {}

    std::size_t size() const { return owned_ ? own_.size() : end_ - begin_; }
    bool empty() const { return size() == 0; }
    Line& operator[](std::size_t i) { return owned_ ? own_[i] : (*lines_)[begin_ + i]; }
    const Line& operator[](std::size_t i) const { return owned_ ? own_[i] : (*lines_)[begin_ + i]; }
    Line& front() { return (*this)[0]; }
    Line& back() { return (*this)[size() - 1]; }

    // The lines as a list of the block's own, for adding and removing.
    std::vector<Line>& Own() {
      if (!owned_) {
        own_.assign(lines_->begin() + static_cast<std::ptrdiff_t>(begin_),
                    lines_->begin() + static_cast<std::ptrdiff_t>(end_));
        owned_ = true;
      }
      return own_;
    }
    // Removes the first n lines.
    void DropFront(std::size_t n) {
      if (owned_) {
        own_.erase(own_.begin(), own_.begin() + static_cast<std::ptrdiff_t>(n));
      } else {
        begin_ += n;
      }
    }

   private:
    std::vector<Line>* lines_ = nullptr;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::vector<Line> own_;
    bool owned_ = false;
  };

  static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
  static bool IsKeyLine(const Classified& c, std::string_view key) {
    return c.kind == Kind::kEntry && c.value_at > 0 && SameProfileName(c.name, key);
  }

  // A line of new text; it stays where it is made until the batch ends.
  Line Made(End eol, std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    std::string& text = made_.emplace_back();
    text.reserve(a.size() + b.size() + c.size());
    text.append(a).append(b).append(c);
    return Line{text.data(), static_cast<std::uint32_t>(text.size()), eol};
  }

  // The first block of the section still in the file, or null. A list
  // names one section many times in a row (every key of a button), so the
  // last answer is kept for the same spelling until a section is added or
  // removed.
  Block* FirstBlock(std::string_view section) {
    if (current_ != kNone && section == current_name_) return &blocks_[current_];
    const auto it = live_.find(FoldedProfileName(section));
    if (it == live_.end() || it->second.empty()) return nullptr;
    current_ = it->second.front();
    current_name_.assign(section);
    keys_valid_ = false;
    return &blocks_[current_];
  }

  // Forgets the kept block (when blocks come or go).
  void ForgetCurrent() {
    current_ = kNone;
    keys_valid_ = false;
  }

  // The first line of the current block with this key, or null. The
  // block's key lines are found once and kept until a line is added to or
  // removed from it; a value's replacement leaves the key as it was.
  Line* FindKey(Block& block, std::string_view key) {
    if (!keys_valid_) {
      keys_.clear();
      for (std::size_t i = 1; i < block.size(); ++i) {
        const std::string_view text = block[i].text();
        const Classified c = ProfileDocument::ClassifyText(text);
        if (c.kind != Kind::kEntry || c.value_at == 0) continue;
        keys_.push_back(
            {i, static_cast<std::size_t>(c.name.data() - text.data()), c.name.size(), c.value_at});
      }
      keys_valid_ = true;
    }
    for (const KeyLine& k : keys_) {
      // Both names are trimmed, so names of other lengths never match.
      if (k.name_size != key.size()) continue;
      Line& line = block[k.line];
      const std::string_view name = line.text().substr(k.name_at, k.name_size);
      // (The spelling of the list is mostly the file's own.)
      if (name == key || SameProfileName(name, key)) {
        value_at_ = k.value_at;
        return &line;
      }
    }
    return nullptr;
  }

  // One past the block's last entry line (1, after the header, when it has
  // none).
  static std::size_t ContentEnd(const Block& block) {
    std::size_t end = 1;
    for (std::size_t i = 1; i < block.size(); ++i) {
      if (ProfileDocument::ClassifyText(block[i].text()).kind == Kind::kEntry) end = i + 1;
    }
    return end;
  }

  // The line end of the file's first line as it stands now, else LF.
  End NewLineEnd() {
    // Blocks before the cursor are empty and stay so: nothing is ever
    // added to a removed section's block.
    while (first_ < blocks_.size() && blocks_[first_].empty()) ++first_;
    if (first_ < blocks_.size() && blocks_[first_].front().eol != kNoEnd) {
      return blocks_[first_].front().eol;
    }
    return kLf;
  }

  // The empty blocks at the end (removed sections) go, so that the file's
  // last line is the last line of the last block.
  void DropEmptyTail() {
    while (!blocks_.empty() && blocks_.back().empty()) blocks_.pop_back();
    if (first_ > blocks_.size()) first_ = blocks_.size();
  }

  void AppendSection(std::string_view section, std::string_view key, std::string_view value) {
    const End eol = NewLineEnd();
    if (!blocks_.empty()) {
      Block& last = blocks_.back();
      if (last.back().eol == kNoEnd) last.back().eol = eol;
      // A blank line sets the new section apart from what stands before it.
      if (!TrimBlanks(last.back().text()).empty()) last.Own().push_back(Line{nullptr, 0, eol});
    }
    ForgetCurrent();
    live_[FoldedProfileName(section)].push_back(blocks_.size());
    blocks_.emplace_back(
        std::vector<Line>{Made(eol, "[", TrimBlanks(section), "]"), Made(eol, key, "=", value)});
  }

  void SetValue(std::string_view section, std::string_view key, std::string_view value) {
    key = TrimBlanks(key);
    Block* block = FirstBlock(section);
    if (block == nullptr) {
      changed_ = true;
      AppendSection(section, key, value);
      return;
    }
    if (Line* line = FindKey(*block, key)) {
      const std::string_view text = line->text();
      std::size_t keep = value_at_;
      while (keep < text.size() && IsBlank(text[keep])) ++keep;
      if (text.substr(keep) == value) return;
      changed_ = true;
      if (keep + value.size() <= text.size()) {
        // The line's bytes are its own: the new value goes over the old.
        if (!value.empty()) std::memmove(line->data + keep, value.data(), value.size());
        line->size = static_cast<std::uint32_t>(keep + value.size());
      } else {
        *line = Made(line->eol, text.substr(0, keep), value);
      }
      return;
    }
    changed_ = true;
    keys_valid_ = false;
    const std::size_t at = ContentEnd(*block);
    const End eol = NewLineEnd();
    if ((*block)[at - 1].eol == kNoEnd) (*block)[at - 1].eol = eol;
    std::vector<Line>& own = block->Own();
    own.insert(own.begin() + static_cast<std::ptrdiff_t>(at), Made(eol, key, "=", value));
  }

  void DeleteKey(std::string_view section, std::string_view key) {
    Block* block = FirstBlock(section);
    if (block == nullptr) return;
    key = TrimBlanks(key);
    auto is_key = [&](const Line& line) {
      return IsKeyLine(ProfileDocument::ClassifyText(line.text()), key);
    };
    for (std::size_t i = 0; i < block->size(); ++i) {
      if (!is_key((*block)[i])) continue;
      keys_valid_ = false;
      changed_ = true;
      std::erase_if(block->Own(), is_key);
      return;
    }
  }

  // Comments after a removed section's last entry stay: they introduce
  // what follows.
  void DeleteSection(std::string_view section) {
    const auto it = live_.find(FoldedProfileName(section));
    if (it == live_.end()) return;
    ForgetCurrent();
    changed_ = true;
    for (std::size_t id : it->second) {
      Block& block = blocks_[id];
      block.DropFront(ContentEnd(block));
    }
    live_.erase(it);
    DropEmptyTail();
  }

  std::string* bytes_;
  std::size_t bom_ = 0;  // a UTF-8 byte-order mark at the start, kept as it was
  std::vector<Line> lines_;
  std::deque<std::string> made_;  // the text of new and grown lines
  std::vector<Block> blocks_;
  // The blocks of each section still in the file, by folded name, in file
  // order: only the first is read and edited, as by the document.
  std::unordered_map<std::string, std::vector<std::size_t>> live_;
  std::size_t first_ = 0;  // no block before this one has a line
  bool changed_ = false;

  // The block last found and the spelling it was found by; its key lines
  // (line, where the name stands in it, and the value's offset) while
  // keys_valid_.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  struct KeyLine {
    std::size_t line;
    std::size_t name_at;
    std::size_t name_size;
    std::size_t value_at;
  };
  std::size_t current_ = kNone;
  std::string current_name_;
  std::vector<KeyLine> keys_;
  bool keys_valid_ = false;
  std::size_t value_at_ = 0;  // of the line FindKey found last
};

bool ApplyEditsToText(std::string* bytes, const std::vector<ProfileEdit>& edits) {
  bool changed = false;
  ApplyEditsToText(bytes, EditsOf(edits), &changed);
  return changed;
}

bool ApplyEditsToText(std::string* bytes, const ProfileEditSource& source, bool* changed) {
  ProfileBatch batch(bytes);
  if (!source(batch)) return false;
  *changed = batch.changed();
  batch.Finish();
  return true;
}

}  // namespace os
