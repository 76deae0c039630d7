#include "drivers/lgr/page_tree.h"

namespace lgr {
namespace {

// Asks for a record's first two cache lines: its links and counts, and the
// start of its key, which a record's header pushes past the first line
// unless the record starts on a line.
inline void Fetch(const LgrItem* item) {
  __builtin_prefetch(item);
  __builtin_prefetch(reinterpret_cast<const char*>(item) + 64);
}

}  // namespace

void LgrInitNilItem(LgrItem* nil) {
  nil->left = nil;
  nil->right = nil;
  nil->parent = nullptr;
  nil->subtree_count = 0;
  nil->child_page = 0;
  nil->length = 0;
  nil->key_length = 0;
}

void LgrPageTree::Recount(LgrItem* node) {
  node->subtree_count = node->left->subtree_count + node->right->subtree_count + 1;
  if (node->left != nil_) node->left->parent = node;
  if (node->right != nil_) node->right->parent = node;
}

void LgrPageTree::ReplaceChild(LgrItem* parent, LgrItem* old_child, LgrItem* new_child) {
  if (parent == nullptr) {
    root_ = new_child;
  } else if (parent->left == old_child) {
    parent->left = new_child;
  } else {
    parent->right = new_child;
  }
  if (new_child != nil_) new_child->parent = parent;
}

void LgrPageTree::RecountUp(LgrItem* from) {
  for (; from != nullptr; from = from->parent) Recount(from);
}

LgrItem* LgrPageTree::Balance(LgrItem* node) {
  const std::uint32_t l = node->left->subtree_count;
  const std::uint32_t r = node->right->subtree_count;
  if (r > l && node->right->right->subtree_count >= l) {
    LgrItem* top = node->right;
    node->right = top->left;
    top->left = node;
    Recount(node);
    Recount(top);
    return top;
  }
  if (l > r && node->left->left->subtree_count >= r) {
    LgrItem* top = node->left;
    node->left = top->right;
    top->right = node;
    Recount(node);
    Recount(top);
    return top;
  }
  Recount(node);
  return node;
}

bool LgrPageTree::Insert(LgrItem* item) {
  LgrItem* parent = nullptr;
  LgrItem** link = &root_;
  while (*link != nil_) {
    // As in a search: both children are fetched while this key is
    // compared; the one not taken is the sibling the rebalancing on the
    // way up counts.
    Fetch((*link)->left);
    Fetch((*link)->right);
    const int c = LgrItemOrder(item->key(), (*link)->key());
    if (c == 0) return false;
    parent = *link;
    link = c < 0 ? &parent->left : &parent->right;
  }
  item->left = nil_;
  item->right = nil_;
  item->subtree_count = 1;
  item->parent = parent;
  *link = item;
  for (LgrItem* node = parent; node != nullptr;) {
    LgrItem* up = node->parent;
    LgrItem* top = Balance(node);
    ReplaceChild(up, node, top);
    node = up;
  }
  return true;
}

bool LgrPageTree::Remove(LgrItem* item) {
  LgrItem* node = root_;
  while (node != nil_ && node != item) {
    const int c = LgrItemOrder(item->key(), node->key());
    if (c == 0) break;
    node = c < 0 ? node->left : node->right;
  }
  if (node != item) return false;
  return Unlink(item);
}

bool LgrPageTree::Unlink(LgrItem* d) {
  LgrItem* up = d->parent;
  if (up == nullptr ? root_ != d : (up->left != d && up->right != d)) return false;
  const std::uint32_t l = d->left->subtree_count;
  const std::uint32_t r = d->right->subtree_count;
  LgrItem* lighter = l <= r ? d->left : d->right;
  LgrItem* replacement;
  if (lighter == nil_) {
    replacement = l <= r ? d->right : d->left;
  } else {
    // The in-order neighbour from the heavier side takes d's place.
    LgrItem* n;
    if (l > r) {
      n = d->left;
      while (n->right != nil_) n = n->right;
      ReplaceChild(n->parent, n, n->left);
    } else {
      n = d->right;
      while (n->left != nil_) n = n->left;
      ReplaceChild(n->parent, n, n->right);
    }
    for (LgrItem* p = n->parent; p != d; p = p->parent) Recount(p);
    n->left = d->left;
    n->right = d->right;
    Recount(n);
    replacement = n;
  }
  ReplaceChild(up, d, replacement);
  RecountUp(up);
  d->left = d->right = nullptr;
  d->parent = nullptr;
  d->subtree_count = 0;
  return true;
}

LgrItem* LgrPageTree::FindLessOrEqual(std::span<const std::uint8_t> key) const {
  LgrItem* best = nullptr;
  for (LgrItem* node = root_; node != nil_;) {
    // Both children are fetched while this key is compared: the records
    // lie apart in memory, and each step of a search waited for the next.
    Fetch(node->left);
    Fetch(node->right);
    const int c = LgrItemOrder(node->key(), key);
    if (c == 0) return node;
    if (c < 0) {
      best = node;
      node = node->right;
    } else {
      node = node->left;
    }
  }
  return best;
}

LgrItem* LgrPageTree::FindLess(std::span<const std::uint8_t> key) const {
  LgrItem* best = nullptr;
  for (LgrItem* node = root_; node != nil_;) {
    if (LgrItemOrder(node->key(), key) < 0) {
      best = node;
      node = node->right;
    } else {
      node = node->left;
    }
  }
  return best;
}

LgrItem* LgrPageTree::FindGreater(std::span<const std::uint8_t> key) const {
  LgrItem* best = nullptr;
  for (LgrItem* node = root_; node != nil_;) {
    if (LgrItemOrder(node->key(), key) > 0) {
      best = node;
      node = node->left;
    } else {
      node = node->right;
    }
  }
  return best;
}

LgrItem* LgrPageTree::First() const {
  if (root_ == nil_) return nullptr;
  LgrItem* n = root_;
  while (n->left != nil_) n = n->left;
  return n;
}

LgrItem* LgrPageTree::Last() const {
  if (root_ == nil_) return nullptr;
  LgrItem* n = root_;
  while (n->right != nil_) n = n->right;
  return n;
}

LgrItem* LgrPageTree::Next(const LgrItem* item) const {
  if (item->right != nil_) {
    LgrItem* n = item->right;
    while (n->left != nil_) n = n->left;
    return n;
  }
  const LgrItem* cur = item;
  LgrItem* up = item->parent;
  while (up != nullptr && up->right == cur) {
    cur = up;
    up = up->parent;
  }
  return up;
}

LgrItem* LgrPageTree::Previous(const LgrItem* item) const {
  if (item->left != nil_) {
    LgrItem* n = item->left;
    while (n->right != nil_) n = n->right;
    return n;
  }
  const LgrItem* cur = item;
  LgrItem* up = item->parent;
  while (up != nullptr && up->left == cur) {
    cur = up;
    up = up->parent;
  }
  return up;
}

void LgrPageTree::InOrder(std::vector<LgrItem*>* out) const {
  // A walk down the left links with the way back on a stack: every record
  // is visited once, and the right child of each one passed on the way down
  // is fetched into the cache before the walk comes back to it (the records
  // lie apart in memory, and a page's walk waited on each in turn).
  out->reserve(out->size() + count());
  thread_local std::vector<LgrItem*> way;
  way.clear();
  LgrItem* n = root_;
  for (;;) {
    while (n != nil_) {
      __builtin_prefetch(n->right);
      way.push_back(n);
      n = n->left;
    }
    if (way.empty()) return;
    n = way.back();
    way.pop_back();
    out->push_back(n);
    n = n->right;
  }
}

LgrItem* LgrPageTree::Build(std::span<LgrItem* const> sorted, LgrItem* parent) {
  if (sorted.empty()) return nil_;
  const std::size_t mid = sorted.size() / 2;
  LgrItem* node = sorted[mid];
  node->parent = parent;
  node->left = Build(sorted.first(mid), node);
  node->right = Build(sorted.subspan(mid + 1), node);
  node->subtree_count = static_cast<std::uint32_t>(sorted.size());
  return node;
}

void LgrPageTree::BuildBalanced(std::span<LgrItem* const> sorted) {
  Clear();
  root_ = Build(sorted, nullptr);
}

LgrItem* LgrPageTree::TakeAll() {
  LgrItem* r = root_;
  root_ = nil_;
  if (r != nil_) r->parent = nullptr;
  return r;
}

void LgrPageTree::Adopt(LgrItem* subtree_root) {
  Clear();
  root_ = subtree_root;
  if (root_ != nil_) root_->parent = nullptr;
}

void LgrPageTree::Clear() {
  if (root_ == nil_) return;
  // Scratch of the thread's: dropping a page allocates nothing.
  thread_local std::vector<LgrItem*> stack;
  stack.assign(1, root_);
  root_ = nil_;
  while (!stack.empty()) {
    LgrItem* n = stack.back();
    stack.pop_back();
    if (n->left != nil_) stack.push_back(n->left);
    if (n->right != nil_) stack.push_back(n->right);
    LgrFreeItem(n);
  }
}

}  // namespace lgr
