#pragma once
// A list's formatted cells as the model hands them to a backend: shared
// rather than copied, and never changed while another holder has them.
// The model writes a page into rows nobody else holds any more, then
// shares them; the backend keeps them as long as it shows them.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace windows {

// One vector of cells per row.
using RowCells = std::vector<std::vector<std::string>>;

class SharedRows {
 public:
  SharedRows() = default;
  // Rows of their own, read as the vector they are made of.
  SharedRows(RowCells rows)  // NOLINT: implicit on purpose
      : rows_(std::make_shared<RowCells>(std::move(rows))) {}
  SharedRows(std::initializer_list<std::vector<std::string>> rows) : SharedRows(RowCells(rows)) {}
  // Rows shared with their maker, who writes them again only once it
  // holds them alone.
  explicit SharedRows(std::shared_ptr<RowCells> rows) : rows_(std::move(rows)) {}

  const RowCells& cells() const { return rows_ ? *rows_ : Empty(); }
  operator const RowCells&() const { return cells(); }  // NOLINT: implicit on purpose

  bool empty() const { return cells().empty(); }
  std::size_t size() const { return cells().size(); }
  const std::vector<std::string>& operator[](std::size_t row) const { return cells()[row]; }
  const std::vector<std::string>& front() const { return cells().front(); }
  const std::vector<std::string>& back() const { return cells().back(); }
  RowCells::const_iterator begin() const { return cells().begin(); }
  RowCells::const_iterator end() const { return cells().end(); }

  // The rows to change in place (rows appended to a list over a whole
  // queue): copied first unless this is their only holder.
  RowCells& Own();
  // Whether another holder has these rows too, so that they stay as they
  // are. (Another thread may let go of them meanwhile: then they are
  // still taken as held.)
  bool shared() const { return rows_.use_count() > 1; }
  // To be called by a maker that found it holds rows alone (a count of
  // one) before it writes them again: another thread that let them go
  // has then finished reading them.
  static void TakenBack();
  // These rows and those of `other`, a holder of their maker's, change
  // places.
  void Swap(std::shared_ptr<RowCells>& other) { rows_.swap(other); }

  friend bool operator==(const SharedRows& a, const SharedRows& b) {
    return a.cells() == b.cells();
  }

 private:
  static const RowCells& Empty();
  std::shared_ptr<RowCells> rows_;
};

}  // namespace windows
