// What reading a post's requests costs on its own, without the lists that judge them.
#include <benchmark/benchmark.h>

#include <QString>

#include "scan/PostRequests.h"

namespace {

// One stretch of a post as members write them: text with a character reference, pictures with
// a style and an on... attribute, a link, a comment, a style sheet and a script that joins its
// literals with "+", the branches of "?:" and a name. Every part of the reader has its share.
const QString PostStretch = QStringLiteral(
    "<p>오늘 다녀온 곳 &amp; 사진 %1</p><img src=\"http://photo.example/album/%1.jpg\" "
    "width=\"120\" height=\"90\" style=\"border:0;background:url('//img.example/bg.png')\" "
    "onclick=\"window.open('http://photo.example/view?n=%1&amp;s=1')\" alt=\"사진\"><br>\r\n"
    "<a href=\"http://blog.example/%1\">글 보기</a><!-- <img src=//no.example/x.gif> -->\r\n"
    "<style>.b%1 { background: url(\"http://img.example/b%1.gif\") no-repeat }</style>\r\n"
    "<script type=\"text/javascript\">var u = '//count.example/'; var p = "
    "('https:' == document.location.protocol ? 'https://' : 'http://') + 'cdn.example/a.js';\r\n"
    "document.write('<img src=\"' + u + 'hit.php?n=%1\" width=1>'); if (a < b / 2) x = 1;"
    "</script>\r\n");

// A post of exactly Size characters made of such stretches.
QString MixedPost(qsizetype Size) {
  QString Post;
  for (int I = 0;; ++I) {
    const QString Next = PostStretch.arg(I);
    if (Post.size() + Next.size() > Size) break;
    Post += Next;
  }
  Post += QString(Size - Post.size(), QLatin1Char(' '));
  return Post;
}

void ReadPostRequests(benchmark::State& State) {
  const QString Post = MixedPost(State.range(0));
  const QString PageUrl = QStringLiteral("http://minihome.example/pims/view.asp?tid=1");
  qsizetype Requests = 0;
  for (auto _ : State) {
    Requests = 0;
    ForEachPostRequest(Post, PageUrl, [&Requests](const TPostRequest& Request) {
      benchmark::DoNotOptimize(Request.Url.size());
      ++Requests;
      return true;
    });
  }
  if (Requests == 0) State.SkipWithError("the post made no request");
  State.counters["requests"] = static_cast<double>(Requests);
  State.SetBytesProcessed(State.iterations() * State.range(0));
}

}  // namespace

// 512 KiB of such a post stays below the bound on a post's requests, so that all of it is read.
BENCHMARK(ReadPostRequests)->Arg(64 * 1024)->Arg(512 * 1024);
