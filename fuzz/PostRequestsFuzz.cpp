// Reads arbitrary posts for the requests they make. Besides surviving, every request must be an
// absolute http or https URL within the length bound, standing where a tag, a literal, a url()
// or an @import of the post begins, no more of them than the bound; and reading the post eight
// times over must cost about eight times as much, not more.

#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "CpuTime.h"
#include "scan/PostRequests.h"

namespace {

const QString PageUrl = QStringLiteral("http://minihome.example/pims/view.asp?tid=1");

void Require(bool Condition, const char* What) {
  if (Condition) return;
  std::fprintf(stderr, "post requests: %s\n", What);
  std::abort();
}

double SecondsToRead(const QString& Post) {
  double Best = 1e9;
  for (int Run = 0; Run < 3; ++Run) {
    const double Begin = CpuSeconds();
    qsizetype Count = 0;
    ForEachPostRequest(Post, PageUrl, [&Count](const TPostRequest&) {
      ++Count;
      return true;
    });
    Best = std::min(Best, CpuSeconds() - Begin);
  }
  return Best;
}

// The post repeated to 16 Ki characters and to eight times that: quadratic time makes the
// larger read cost 64 times the smaller, linear time 8 times. The bound is generous, and reads
// too short to time well pass.
void CheckCost(const QString& Post) {
  const qsizetype Repeats = (16384 + Post.size() - 1) / Post.size();
  const double Small = SecondsToRead(Post.repeated(Repeats));
  const double Large = SecondsToRead(Post.repeated(8 * Repeats));
  if (Large > 32 * Small && Large > 0.05) {
    std::fprintf(stderr, "reading 8 times the post took %.0f times as long (%.3f s)\n",
                 Large / Small, Large);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Bytes, size_t Size) {
  const QString Post =
      QString::fromUtf8(reinterpret_cast<const char*>(Bytes), static_cast<qsizetype>(Size));
  const std::vector<TPostRequest> Requests = PostRequests(Post, PageUrl);
  Require(static_cast<qsizetype>(Requests.size()) <= MaxPostRequests, "at most the bound");
  for (const TPostRequest& Request : Requests) {
    Require(Request.Url.startsWith(u"http://") || Request.Url.startsWith(u"https://"),
            "an absolute http or https URL");
    Require(Request.Url.size() <= MaxRequestUrlLength, "cut to the bound");
    Require(Request.At >= 0 && Request.At < Post.size(), "standing in the post");
    const QChar At = Post[Request.At];
    Require(At == u'<' || At == u'\'' || At == u'"' || At == u'`' || At == u'u' || At == u'U' ||
                At == u'@',
            "at a tag, a literal, a url() or an @import");
  }
  // Timing costs a hundred runs; one input in eight is timed.
  if (!Post.isEmpty() && Size % 8 == 0) CheckCost(Post);
  return 0;
}
