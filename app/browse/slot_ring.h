#pragma once
// A double-ended sequence kept in a ring of slots that are never given
// back: a slot that leaves at one end keeps its storage and is handed out
// again by the next push at either end. A page of browse rows slides this
// way: the row that leaves the page at the top is the row read in at the
// bottom, without moving a row or allocating.
//
// A pushed slot holds whatever its last element left in it; the caller
// writes all of it.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace sitlog {

template <typename T>
class SlotRing {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T& operator[](std::size_t i) { return slots_[Slot(i)]; }
  const T& operator[](std::size_t i) const { return slots_[Slot(i)]; }
  T& front() { return (*this)[0]; }
  const T& front() const { return (*this)[0]; }
  T& back() { return (*this)[size_ - 1]; }
  const T& back() const { return (*this)[size_ - 1]; }

  // A slot after the last element, or before the first; a new one only
  // when every slot is in use.
  T& push_back() {
    if (size_ == slots_.size()) Grow();
    ++size_;
    return back();
  }
  T& push_front() {
    if (size_ == slots_.size()) Grow();
    first_ = first_ == 0 ? slots_.size() - 1 : first_ - 1;
    ++size_;
    return front();
  }
  // REQUIRES: !empty().
  void pop_back() { --size_; }
  void pop_front() {
    first_ = first_ + 1 == slots_.size() ? 0 : first_ + 1;
    --size_;
  }
  // Removes element i; those after it move up by one.
  void erase(std::size_t i) {
    for (; i + 1 < size_; ++i) std::swap((*this)[i], (*this)[i + 1]);
    --size_;
  }
  void clear() { size_ = 0; }

 private:
  std::size_t Slot(std::size_t i) const {
    const std::size_t s = first_ + i;
    return s < slots_.size() ? s : s - slots_.size();
  }
  // Every slot is in use: the elements are laid out from the first slot
  // and one slot is added behind them.
  void Grow() {
    std::rotate(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(first_), slots_.end());
    first_ = 0;
    slots_.emplace_back();
  }

  std::vector<T> slots_;
  std::size_t first_ = 0;
  std::size_t size_ = 0;
};

}  // namespace sitlog
