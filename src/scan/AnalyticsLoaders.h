#pragma once

#include <QLatin1StringView>
#include <QStringView>
#include <array>

// Web analytics that a site owner runs on a host of their own, known by the shape of the tag
// that loads them where no host rule can know them: the attribute their loader reads, or the
// file name their tag manager gives its containers. Service names it, Shape is what marks it
// (as a reason quotes it), Source is the public page that shows the loader as handed out.
struct TAnalyticsLoader {
  QLatin1StringView Service;
  QLatin1StringView Shape;
  QLatin1StringView Source;
};

extern const std::array<TAnalyticsLoader, 5> AnalyticsLoaders;

// The row a script request of a post is the loader of, or nullptr: Url is what it loads, and,
// when the request stands in a tag, TagAt is that tag's "<" in Content (-1 for a request a
// script's text makes). An attribute counts only with a value of the shape its service gives
// it, and on a <script> tag whose source is such a loader's file, so that another widget's
// "data-site" is none.
const TAnalyticsLoader* AnalyticsLoaderOf(QStringView Content, qsizetype TagAt, QStringView Url);
