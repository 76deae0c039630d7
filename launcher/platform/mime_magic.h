#pragma once
// The content rules of the freedesktop shared MIME database (mime/magic):
// the type a file's first bytes name when its name matches no pattern.
//
// The rules file is read as untrusted bytes: every length is checked
// against the file, and a section that is cut or malformed ends the read
// with the sections before it kept.
//
// Thread-safe once built: matching keeps no state.

#include <QByteArray>
#include <QString>
#include <vector>

namespace pegrl32 {

class MimeMagic {
 public:
  MimeMagic() = default;

  // Adds the sections of one rules file (the bytes of a mime/magic file).
  // Files read earlier take precedence at equal priority.
  void addRules(const QByteArray& file);

  // How many bytes of a file the rules may look at (at most a cap).
  qsizetype bytesNeeded() const { return needed_; }

  // The type of the highest-priority section whose rules match head (the
  // first bytesNeeded() bytes of a file, or all of a shorter one); "" when
  // none does.
  QString typeOf(const QByteArray& head) const;

 private:
  struct Rule {
    int indent = 0;
    qsizetype offset = 0;
    QByteArray value;
    QByteArray mask;  // empty: every bit counts
    qsizetype range = 1;
  };
  struct Section {
    int priority = 0;
    QString type;
    std::vector<Rule> rules;
  };
  static bool matches(const Rule& rule, const QByteArray& head);
  static bool sectionMatches(const Section& section, const QByteArray& head);

  std::vector<Section> sections_;
  qsizetype needed_ = 0;
};

}  // namespace pegrl32
