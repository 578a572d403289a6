#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include "scan/RequestType.h"

// The network rules of filter lists in Adblock syntax (EasyPrivacy, EasyList), matched as
// ad-blocking engines match them: "||" host anchors, "|" start and end anchors, "^" separators,
// "*" wildcards and plain substrings; the options script, image, subdocument, object, media,
// stylesheet, xmlhttprequest, ping, other and their "~" negations, third-party / 3p /
// ~third-party / 1p, domain= with "|" and "~", match-case; "@@" exceptions with the same
// options, an exception winning over a block and "important" over an exception. Rules with any
// other option, regular-expression rules and cosmetic rules are passed over (and counted).
class TFilterRules {
 public:
  // A blocking rule that applies: the list it stands in and the rule exactly as the list writes
  // it. Both empty when no rule blocks the request.
  struct TMatch {
    QString ListTitle;
    QLatin1StringView Rule;
    bool Blocks() const { return !Rule.isEmpty(); }
  };

  TFilterRules() = default;
  // Adds a list's text (ASCII, lines ending in LF or CR LF); Title names it in findings
  // ("EasyPrivacy"). The rules that Match returns point into Text, which is kept, shared.
  void AddList(QByteArray Text, QString Title);

  // The rule that blocks a request of Type for Url (absolute, with its scheme) made from a page
  // whose host is PageHost, which decides third-party and domain=; none when no rule applies or
  // an exception lets the request through. Url is matched on its first 4,096 characters.
  TMatch Match(QStringView Url, TRequestType Type, QStringView PageHost) const;
};

// The lists that ship with the program (EasyPrivacy, then EasyList, in src/scan/tracker-list),
// read the first time they are asked for and kept, unchanged, until the program ends.
const TFilterRules& BundledFilterRules();
