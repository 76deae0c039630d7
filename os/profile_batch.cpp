#include "os/profile_batch.h"

#include <iterator>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace os {

// The document cut into blocks: what stands before the first header, then
// one block per header with the lines up to the next one. An edit of a
// section works on its blocks alone; what the document-wide rules need
// (the line end of the file's first line, the file's last line) is kept
// at hand by two cursors.
class ProfileBatch {
 public:
  explicit ProfileBatch(ProfileDocument* doc) : doc_(doc) {
    std::vector<Line>& lines = doc_->lines_;
    // Where each block starts: 0 for what stands before the first header,
    // then every header.
    std::vector<std::size_t> starts = {0};
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const Classified c = ProfileDocument::ClassifyText(lines[i].text);
      if (c.kind != Kind::kHeader) continue;
      live_[FoldedProfileName(c.name)].push_back(starts.size());
      starts.push_back(i);
    }
    starts.push_back(lines.size());
    blocks_.reserve(starts.size() - 1);
    for (std::size_t b = 0; b + 1 < starts.size(); ++b) {
      blocks_.emplace_back(&lines, starts[b], starts[b + 1]);
    }
    DropEmptyTail();
  }

  ProfileBatch(const ProfileBatch&) = delete;
  ProfileBatch& operator=(const ProfileBatch&) = delete;

  // Puts the blocks back into the document as its lines: in place when
  // no block's lines have to move past lines not yet placed (blocks that
  // shrank, or grew into room that removed lines left), else into a new
  // list.
  void Finish() {
    std::vector<Line>& lines = doc_->lines_;
    bool in_place = true;
    std::size_t count = 0;
    for (const Block& block : blocks_) {
      in_place = in_place && (block.owned() || count <= block.begin());
      count += block.size();
    }
    if (in_place) {
      std::size_t at = 0;
      for (Block& block : blocks_) {
        if (!block.owned()) {
          if (at != block.begin()) {
            std::move(lines.begin() + static_cast<std::ptrdiff_t>(block.begin()),
                      lines.begin() + static_cast<std::ptrdiff_t>(block.begin() + block.size()),
                      lines.begin() + static_cast<std::ptrdiff_t>(at));
          }
          at += block.size();
          continue;
        }
        // Past the last block that stands in place, lines may go beyond
        // the old end.
        for (Line& line : block.Own()) {
          if (at < lines.size()) {
            lines[at] = std::move(line);
          } else {
            lines.push_back(std::move(line));
          }
          ++at;
        }
      }
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at), lines.end());
    } else {
      std::vector<Line> out;
      out.reserve(count);
      for (Block& block : blocks_) {
        for (std::size_t i = 0; i < block.size(); ++i) out.push_back(std::move(block[i]));
      }
      lines = std::move(out);
    }
    blocks_.clear();
  }

  void Apply(const ProfileEdit& e) {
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
  using Line = ProfileDocument::Line;
  using Kind = ProfileDocument::Kind;
  using Classified = ProfileDocument::Classified;

  // A block's lines: they stand in the document's own list until a line is
  // added to or removed from the block, which then takes them into a list
  // of its own. Most blocks of a batch only have values replaced, so their
  // lines are never moved. A section's block starts with its header.
  class Block {
   public:
    Block(std::vector<Line>* lines, std::size_t begin, std::size_t end)
        : lines_(lines), begin_(begin), end_(end) {}
    explicit Block(std::vector<Line> own) : own_(std::move(own)), owned_(true) {}

    std::size_t size() const { return owned_ ? own_.size() : end_ - begin_; }
    bool empty() const { return size() == 0; }
    Line& operator[](std::size_t i) { return owned_ ? own_[i] : (*lines_)[begin_ + i]; }
    const Line& operator[](std::size_t i) const {
      return owned_ ? own_[i] : (*lines_)[begin_ + i];
    }
    Line& front() { return (*this)[0]; }
    Line& back() { return (*this)[size() - 1]; }
    bool owned() const { return owned_; }
    std::size_t begin() const { return begin_; }  // in the document, while not owned

    // The lines as a list of the block's own, for adding and removing.
    std::vector<Line>& Own() {
      if (!owned_) {
        own_.assign(
            std::make_move_iterator(lines_->begin() + static_cast<std::ptrdiff_t>(begin_)),
            std::make_move_iterator(lines_->begin() + static_cast<std::ptrdiff_t>(end_)));
        owned_ = true;
      }
      return own_;
    }
    // Removes the first n lines; the document's lines they leave behind
    // are passed over when the blocks are put back.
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
  static std::string Entry(std::string_view key, std::string_view value) {
    std::string entry;
    entry.reserve(key.size() + 1 + value.size());
    return entry.append(key).append(1, '=').append(value);
  }
  static bool IsKeyLine(const Classified& c, std::string_view key) {
    return c.kind == Kind::kEntry && c.value_at > 0 && SameProfileName(c.name, key);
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
        const std::string_view text = block[i].text;
        const Classified c = ProfileDocument::ClassifyText(text);
        if (c.kind != Kind::kEntry || c.value_at == 0) continue;
        keys_.push_back({i, static_cast<std::size_t>(c.name.data() - text.data()), c.name.size(),
                         c.value_at});
      }
      keys_valid_ = true;
    }
    for (const KeyLine& k : keys_) {
      // Both names are trimmed, so names of other lengths never match.
      if (k.name_size != key.size()) continue;
      Line& line = block[k.line];
      if (SameProfileName(std::string_view(line.text).substr(k.name_at, k.name_size), key)) {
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
      if (ProfileDocument::ClassifyText(block[i].text).kind == Kind::kEntry) end = i + 1;
    }
    return end;
  }

  // The line end of the file's first line as it stands now, else "\n".
  std::string_view NewLineEnd() {
    // Blocks before the cursor are empty and stay so: nothing is ever
    // added to a removed section's block.
    while (first_ < blocks_.size() && blocks_[first_].empty()) ++first_;
    if (first_ < blocks_.size() && !blocks_[first_].front().eol.empty()) {
      return blocks_[first_].front().eol;
    }
    return ProfileDocument::kLf;
  }

  // The empty blocks at the end (removed sections) go, so that the file's
  // last line is the last line of the last block.
  void DropEmptyTail() {
    while (!blocks_.empty() && blocks_.back().empty()) blocks_.pop_back();
    if (first_ > blocks_.size()) first_ = blocks_.size();
  }

  void Insert(Block& block, std::size_t at, const std::vector<std::string>& texts) {
    keys_valid_ = false;
    const std::string_view eol = NewLineEnd();
    if (block[at - 1].eol.empty()) block[at - 1].eol = eol;
    std::vector<Line> added;
    for (const std::string& text : texts) added.push_back(Line{text, eol});
    std::vector<Line>& own = block.Own();
    own.insert(own.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
  }

  void AppendSection(std::string_view section, const std::string& entry) {
    const std::string_view eol = NewLineEnd();
    if (!blocks_.empty()) {
      Block& last = blocks_.back();
      if (last.back().eol.empty()) last.back().eol = eol;
      // A blank line sets the new section apart from what stands before it.
      if (!TrimBlanks(last.back().text).empty()) last.Own().push_back(Line{"", eol});
    }
    ForgetCurrent();
    live_[FoldedProfileName(section)].push_back(blocks_.size());
    blocks_.emplace_back(
        std::vector<Line>{Line{"[" + std::string(TrimBlanks(section)) + "]", eol}, Line{entry, eol}});
  }

  void SetValue(std::string_view section, std::string_view key, std::string_view value) {
    key = TrimBlanks(key);
    Block* block = FirstBlock(section);
    if (block == nullptr) {
      AppendSection(section, Entry(key, value));
      return;
    }
    if (Line* line = FindKey(*block, key)) {
      std::string& text = line->text;
      std::size_t keep = value_at_;
      while (keep < text.size() && IsBlank(text[keep])) ++keep;
      text.replace(keep, std::string::npos, value);
      return;
    }
    Insert(*block, ContentEnd(*block), {Entry(key, value)});
  }

  void DeleteKey(std::string_view section, std::string_view key) {
    Block* block = FirstBlock(section);
    if (block == nullptr) return;
    key = TrimBlanks(key);
    auto is_key = [&](const Line& line) {
      return IsKeyLine(ProfileDocument::ClassifyText(line.text), key);
    };
    for (std::size_t i = 0; i < block->size(); ++i) {
      if (!is_key((*block)[i])) continue;
      keys_valid_ = false;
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
    for (std::size_t id : it->second) {
      Block& block = blocks_[id];
      block.DropFront(ContentEnd(block));
    }
    live_.erase(it);
    DropEmptyTail();
  }

  ProfileDocument* doc_;
  std::vector<Block> blocks_;
  // The blocks of each section still in the file, by folded name, in file
  // order: only the first is read and edited, as by the document.
  std::unordered_map<std::string, std::vector<std::size_t>> live_;
  std::size_t first_ = 0;  // no block before this one has a line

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

void ApplyEditsToDocument(ProfileDocument* doc, const std::vector<ProfileEdit>& edits) {
  ProfileBatch batch(doc);
  for (const ProfileEdit& e : edits) batch.Apply(e);
  batch.Finish();
}

}  // namespace os
