#pragma once

#include <QLatin1StringView>
#include <QStringView>
#include <array>

// Services that make a short address stand for any other: a picture loaded through one comes
// from a host the post does not show, which is how an IP logger's picture hides its own.
extern const std::array<QLatin1StringView, 10> LinkShorteners;

// The shortener Host is, or lies under (regardless of letter case); empty for none.
QLatin1StringView LinkShortenerOf(QStringView Host);
