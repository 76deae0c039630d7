/*
 * Compiles a filter text into a tree of Nodes and tests that tree against current values. Tokenize
 * splits the text into names, quoted texts, numbers, parentheses and relation signs, ending with a
 * kEnd token. Parser builds the tree by recursive descent: Condition handles AND, Term handles one
 * comparison, Operand handles values, and NameOrFunction handles UPPER, LOWER and names bound
 * through the caller's resolver. Passes evaluates the tree. AND short-circuits, text pairs are
 * compared in place where possible, and otherwise both sides are read into FilterValues and
 * compared as numbers or as blank-padded text.
 */
#include "platform/records/filter.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "os/chartable.h"

namespace records {

// Holds maps each relation onto a three-way order: negative, zero or positive.
enum class Rel { kEq, kNe, kLt, kGt, kLe, kGe };

// kind decides which fields count: kBound uses bound, kLiteral uses literal, kUpper and kLower use
// only left, and kCompare and kAnd use left and right.
struct Filter::Node {
  enum class Kind { kBound, kLiteral, kUpper, kLower, kCompare, kAnd };
  Kind kind;
  BoundValue bound;     // kBound
  FilterValue literal;  // kLiteral
  Rel rel = Rel::kEq;   // kCompare
  std::unique_ptr<Node> left;
  std::unique_ptr<Node> right;

  // Only these two kinds may be joined by AND or stand as the whole filter.
  bool is_condition() const { return kind == Kind::kCompare || kind == Kind::kAnd; }
};

namespace {

using Node = Filter::Node;

struct Token {
  enum class Kind { kEnd, kName, kText, kNumber, kOpen, kClose, kRel };
  Kind kind = Kind::kEnd;
  std::string text;  // the name, the unquoted text or the number's digits
  Rel rel = Rel::kEq;
};

bool NameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool NamePart(char c) {
  // A ':' may appear inside a name but cannot start one, so "PRB:NAME" is a single name token.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':';
}
bool Digit(char c) { return c >= '0' && c <= '9'; }

// Splits the text into tokens; false on a character no token begins with or
// a quoted text without its closing quote.
bool Tokenize(std::string_view s, std::vector<Token>* tokens, std::string* why) {
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    Token t;
    if (NameStart(c)) {
      const std::size_t start = i;
      while (i < s.size() && NamePart(s[i])) ++i;
      t.kind = Token::Kind::kName;
      t.text = std::string(s.substr(start, i - start));
    } else if (Digit(c)) {
      const std::size_t start = i;
      while (i < s.size() && Digit(s[i])) ++i;
      // A point is part of the number only when a digit follows it. "12.5" is one token, while
      // "12." gives 12 and then fails on '.'.
      if (i + 1 < s.size() && s[i] == '.' && Digit(s[i + 1])) {
        ++i;
        while (i < s.size() && Digit(s[i])) ++i;
      }
      t.kind = Token::Kind::kNumber;
      t.text = std::string(s.substr(start, i - start));
    } else if (c == '\'') {
      ++i;
      bool closed = false;
      while (i < s.size()) {
        if (s[i] == '\'') {
          // A doubled quote inside a quoted text stands for one quote: 'it''s' gives it's.
          if (i + 1 < s.size() && s[i + 1] == '\'') {
            t.text += '\'';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        t.text += s[i++];
      }
      if (!closed) {
        *why = "a quoted text is not closed";
        return false;
      }
      t.kind = Token::Kind::kText;
    } else if (c == '(' || c == ')') {
      t.kind = c == '(' ? Token::Kind::kOpen : Token::Kind::kClose;
      ++i;
    } else if (c == '=' || c == '<' || c == '>') {
      t.kind = Token::Kind::kRel;
      const char next = i + 1 < s.size() ? s[i + 1] : '\0';
      // '=' is always a one-character token; only <>, <= and >= take two characters.
      if (c == '=') {
        t.rel = Rel::kEq;
        i += 1;
      } else if (c == '<' && next == '>') {
        t.rel = Rel::kNe;
        i += 2;
      } else if (next == '=') {
        t.rel = c == '<' ? Rel::kLe : Rel::kGe;
        i += 2;
      } else {
        t.rel = c == '<' ? Rel::kLt : Rel::kGt;
        i += 1;
      }
    } else {
      *why = std::string("unexpected character '") + c + "'";
      return false;
    }
    tokens->push_back(std::move(t));
  }
  // The closing kEnd token lets Peek and Take stop without checking bounds. A text of blanks gives
  // only this token.
  tokens->push_back(Token{});
  return true;
}

bool IsKeyword(const Token& t, std::string_view word) {
  return t.kind == Token::Kind::kName && os::Upper(t.text) == word;
}

class Parser {
 public:
  Parser(std::vector<Token> tokens, const NameResolver& resolve, std::string* why)
      : tokens_(std::move(tokens)), resolve_(resolve), why_(why) {}

  std::unique_ptr<Node> ParseFilter() {
    auto root = Condition();
    if (!root) return nullptr;
    if (Peek().kind != Token::Kind::kEnd) return Fail("unexpected text after the condition");
    // A lone value such as 'x' or a bound name parses, but it is refused here.
    if (!root->is_condition()) return Fail("the filter compares nothing");
    return root;
  }

 private:
  const Token& Peek() const { return tokens_[pos_]; }
  // Never moves past the end token.
  const Token& Take() {
    const Token& t = tokens_[pos_];
    // Take stays on the kEnd token, so taking again at the end keeps returning kEnd.
    if (pos_ + 1 < tokens_.size()) ++pos_;
    return t;
  }

  std::unique_ptr<Node> Fail(std::string why) {
    // Only the first reason is kept, so the innermost failure is the one reported.
    if (why_->empty()) *why_ = std::move(why);
    return nullptr;
  }

  std::unique_ptr<Node> Condition() {
    auto left = Term();
    // AND groups from the left: a=1 AND b=2 AND c=3 becomes ((a=1 AND b=2) AND c=3).
    while (left && IsKeyword(Peek(), "AND")) {
      Take();
      auto right = Term();
      if (!right) return nullptr;
      if (!left->is_condition() || !right->is_condition())
        return Fail("AND joins comparisons only");
      auto both = std::make_unique<Node>();
      both->kind = Node::Kind::kAnd;
      both->left = std::move(left);
      both->right = std::move(right);
      left = std::move(both);
    }
    return left;
  }

  std::unique_ptr<Node> Term() {
    auto left = Operand();
    // A Term takes at most one relation, so a<b<c leaves "<c" behind and ParseFilter reports
    // unexpected text.
    if (!left || Peek().kind != Token::Kind::kRel) return left;
    const Rel rel = Take().rel;
    auto right = Operand();
    if (!right) return nullptr;
    // Parentheses can return a condition as an operand, as in (a=1)=b, and that is refused here.
    if (left->is_condition() || right->is_condition()) return Fail("a comparison compares values");
    auto cmp = std::make_unique<Node>();
    cmp->kind = Node::Kind::kCompare;
    cmp->rel = rel;
    cmp->left = std::move(left);
    cmp->right = std::move(right);
    return cmp;
  }

  std::unique_ptr<Node> Operand() {
    const Token& t = Peek();
    switch (t.kind) {
      case Token::Kind::kOpen: {
        Take();
        auto inner = Condition();
        if (!inner) return nullptr;
        // At the end, Take returns kEnd, so a missing ')' is reported here.
        if (Take().kind != Token::Kind::kClose) return Fail("a parenthesis is not closed");
        return inner;
      }
      case Token::Kind::kText: {
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::kLiteral;
        node->literal = FilterValue::Text(Take().text);
        return node;
      }
      case Token::Kind::kNumber: {
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::kLiteral;
        // The token holds only digits and at most one point, so strtod reads all of it.
        node->literal = FilterValue::Number(std::strtod(Take().text.c_str(), nullptr));
        return node;
      }
      case Token::Kind::kName:
        return NameOrFunction();
      default:
        return Fail("a value is missing");
    }
  }

  std::unique_ptr<Node> NameOrFunction() {
    const Token name = Take();
    const std::string upper = os::Upper(name.text);
    // UPPER and LOWER, in any case, are functions only when '(' follows. Otherwise the word goes
    // to the resolver as a name.
    if ((upper == "UPPER" || upper == "LOWER") && Peek().kind == Token::Kind::kOpen) {
      Take();
      auto arg = Operand();
      if (!arg) return nullptr;
      // UPPER(a=b) fails here, because Operand reads only a and the next token is '='.
      if (Take().kind != Token::Kind::kClose) return Fail(upper + "( is not closed");
      if (arg->is_condition()) return Fail(upper + " takes a value");
      auto node = std::make_unique<Node>();
      node->kind = upper == "UPPER" ? Node::Kind::kUpper : Node::Kind::kLower;
      node->left = std::move(arg);
      return node;
    }
    // This catches AND where a value belongs, as in "AND a=1" or "a = AND b".
    if (upper == "AND") return Fail("a value is missing before AND");
    // The resolver receives the name as written, not upper-cased.
    std::optional<BoundValue> bound = resolve_(name.text);
    if (!bound) return Fail("unknown name " + name.text);
    auto node = std::make_unique<Node>();
    node->kind = Node::Kind::kBound;
    node->bound = *bound;
    return node;
  }

  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  const NameResolver& resolve_;
  std::string* why_;
};

// The value's text, moved out of it when it is text already.
std::string TakeText(FilterValue&& v) { return v.is_number ? v.AsText() : std::move(v.text); }

// A bound node calls Read at every evaluation, so one compiled filter follows the current values.
// Condition nodes give an empty FilterValue.
FilterValue ValueOf(const Node& node) {
  switch (node.kind) {
    case Node::Kind::kBound:
      return node.bound.Read();
    case Node::Kind::kLiteral:
      return node.literal;
    case Node::Kind::kUpper:
    case Node::Kind::kLower: {
      // UPPER or LOWER of a number works on the number's text form.
      std::string text = TakeText(ValueOf(*node.left));
      if (node.kind == Node::Kind::kUpper) {
        os::UpperInPlace(text.data(), text.size());
      } else {
        os::LowerInPlace(text.data(), text.size());
      }
      return FilterValue::Text(std::move(text));
    }
    default:
      return FilterValue{};
  }
}

bool Holds(Rel rel, int order) {
  switch (rel) {
    case Rel::kEq:
      return order == 0;
    case Rel::kNe:
      return order != 0;
    case Rel::kLt:
      return order < 0;
    case Rel::kGt:
      return order > 0;
    case Rel::kLe:
      return order <= 0;
    case Rel::kGe:
      return order >= 0;
  }
  // Reached only for a value outside the enum; it keeps every path returning.
  return false;
}

// A text operand seen in place: its bytes and the fold over them (kUpper,
// kLower, or kBound for none).
struct TextSide {
  std::string_view bytes;
  // kBound here means no fold.
  Node::Kind fold = Node::Kind::kBound;
};

// A bound text or a text literal, under at most one UPPER or LOWER.
std::optional<TextSide> TextOf(const Node& node) {
  switch (node.kind) {
    case Node::Kind::kBound:
      if (!node.bound.is_text()) return std::nullopt;
      return TextSide{node.bound.Text()};
    case Node::Kind::kLiteral:
      if (node.literal.is_number) return std::nullopt;
      return TextSide{node.literal.text};
    case Node::Kind::kUpper:
    case Node::Kind::kLower: {
      const std::optional<TextSide> inner = TextOf(*node.left);
      // Nested folds such as UPPER(LOWER(x)) are not handled in place; Test then goes through
      // ValueOf.
      if (!inner || inner->fold != Node::Kind::kBound) return std::nullopt;
      return TextSide{inner->bytes, node.kind};
    }
    default:
      return std::nullopt;
  }
}

// Two texts both as they stand or both under UPPER compare where they
// are, without copies: the padded comparison of two upper-cased texts is
// the case-blind comparison of the texts (both fold each byte after the
// original byte before it). Anything else is not answered here.
std::optional<int> CompareInPlace(const Node& left, const Node& right) {
  const std::optional<TextSide> a = TextOf(left);
  if (!a) return std::nullopt;
  const std::optional<TextSide> b = TextOf(right);
  // Both sides must carry the same fold, so UPPER(a) = b takes the copying path.
  if (!b || a->fold != b->fold) return std::nullopt;
  switch (a->fold) {
    case Node::Kind::kBound:
      return os::CompareBlankPadded(a->bytes, b->bytes);
    case Node::Kind::kUpper:
      return os::CompareBlankPaddedNoCase(a->bytes, b->bytes);
    // LOWER pairs are not answered in place; they take the copying path.
    default:
      return std::nullopt;
  }
}

bool Test(const Node& node) {
  if (node.kind == Node::Kind::kAnd) return Test(*node.left) && Test(*node.right);
  // This path makes no copies of bound or literal texts.
  if (const std::optional<int> order = CompareInPlace(*node.left, *node.right)) {
    return Holds(node.rel, *order);
  }
  FilterValue a = ValueOf(*node.left);
  FilterValue b = ValueOf(*node.right);
  int order;
  // A number is compared as a number only when both sides are numbers. If one side is text, the
  // number is turned into text and compared blank-padded.
  if (a.is_number && b.is_number) {
    order = a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
  } else {
    order = os::CompareBlankPadded(TakeText(std::move(a)), TakeText(std::move(b)));
  }
  return Holds(node.rel, order);
}

}  // namespace

Filter::Filter(std::unique_ptr<Node> root) : root_(std::move(root)) {}
Filter::~Filter() = default;

std::unique_ptr<Filter> Filter::Compile(std::string_view text, const NameResolver& resolve,
                                        std::string* why) {
  // reason is local so that why may be null; it is copied out only on failure.
  std::string reason;
  std::vector<Token> tokens;
  if (!Tokenize(text, &tokens, &reason)) {
    if (why) *why = reason;
    return nullptr;
  }
  // With only the kEnd token the filter has a null root, and Passes accepts every record.
  if (tokens.size() == 1) return std::unique_ptr<Filter>(new Filter(nullptr));  // empty
  Parser parser(std::move(tokens), resolve, &reason);
  std::unique_ptr<Node> root = parser.ParseFilter();
  if (!root) {
    if (why) *why = reason;
    return nullptr;
  }
  return std::unique_ptr<Filter>(new Filter(std::move(root)));
}

// A null root comes from an empty or all-blank text and passes every test.
bool Filter::Passes() const { return root_ == nullptr || Test(*root_); }

}  // namespace records
