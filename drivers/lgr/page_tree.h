#pragma once
// The in-page tree: a page's records as a size-balanced binary search tree
// whose empty links point to a shared nil item (SubtreeCount 0). Inserts
// rebalance by single rotations on the way up; removals only recount.
// The tree owns its records.
// REQUIRES: one thread at a time (the engine runs under the run baton).

#include <cstdint>
#include <span>
#include <vector>

#include "drivers/lgr/item.h"

namespace lgr {

// Sets up a nil item: SubtreeCount 0, both links to itself, empty key.
void LgrInitNilItem(LgrItem* nil);

class LgrPageTree {
 public:
  explicit LgrPageTree(LgrItem* nil) : nil_(nil), root_(nil) {}
  LgrPageTree(const LgrPageTree&) = delete;
  LgrPageTree& operator=(const LgrPageTree&) = delete;
  ~LgrPageTree() { Clear(); }

  LgrItem* nil() const { return nil_; }
  LgrItem* root() const { return root_; }
  bool empty() const { return root_ == nil_; }
  std::uint32_t count() const { return root_->subtree_count; }

  // Takes ownership of `item`. False (ownership not taken) when a record
  // with an equal key is already in the tree.
  bool Insert(LgrItem* item);
  // Removes `item`, found by its key, and hands it back to the caller.
  // False when `item` itself is not in the tree.
  bool Remove(LgrItem* item);
  // Removes `item` through its parent link without a search. False when the
  // parent does not link to it (a broken tree).
  bool Unlink(LgrItem* item);

  // Searches by key; nullptr when there is no such record.
  LgrItem* FindLessOrEqual(std::span<const std::uint8_t> key) const;
  LgrItem* FindLess(std::span<const std::uint8_t> key) const;
  LgrItem* FindGreater(std::span<const std::uint8_t> key) const;
  LgrItem* First() const;
  LgrItem* Last() const;
  // In-order neighbours through the parent links; nullptr at the ends.
  LgrItem* Next(const LgrItem* item) const;
  LgrItem* Previous(const LgrItem* item) const;

  // Appends the records in key order.
  void InOrder(std::vector<LgrItem*>* out) const;
  // Replaces the (empty) tree by a perfectly balanced tree of `sorted`
  // records, which must be in strictly increasing key order.
  void BuildBalanced(std::span<LgrItem* const> sorted);
  // Takes the whole tree out, leaving this one empty; the caller owns it.
  LgrItem* TakeAll();
  // Adopts a subtree (root with counts and links set) into an empty tree.
  void Adopt(LgrItem* subtree_root);
  // Frees every record.
  void Clear();

 private:
  void Recount(LgrItem* node);
  // Rebalances the subtree rooted at node; returns its new root.
  LgrItem* Balance(LgrItem* node);
  void ReplaceChild(LgrItem* parent, LgrItem* old_child, LgrItem* new_child);
  void RecountUp(LgrItem* from);
  LgrItem* Build(std::span<LgrItem* const> sorted, LgrItem* parent);

  LgrItem* nil_;
  LgrItem* root_;
};

}  // namespace lgr
