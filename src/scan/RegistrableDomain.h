#pragma once

#include <QString>
#include <QStringView>
#include <memory>

struct psl_ctx_st;

// The registrable domain of a host ("naver.net" for "wcs.naver.net", "b.co.kr" for "a.b.co.kr"):
// what ad-blocking engines compare to tell a first-party request from a third-party one. Reads
// the public suffix list that the system keeps up to date (Debian's publicsuffix), or the one
// libpsl was built with when the system has none.
class TRegistrableDomain {
 public:
  TRegistrableDomain();
  ~TRegistrableDomain();
  TRegistrableDomain(const TRegistrableDomain&) = delete;
  TRegistrableDomain& operator=(const TRegistrableDomain&) = delete;

  // Host in lower case, without port or brackets. An address (IPv4 or IPv6), a single label
  // or a public suffix is its own registrable domain: the engines compare such hosts whole.
  QString Of(QStringView Host) const;

 private:
  struct TFree {
    void operator()(psl_ctx_st* Context) const;
  };
  std::unique_ptr<psl_ctx_st, TFree> FContext;
};
