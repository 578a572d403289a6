#pragma once

#include <QLatin1StringView>
#include <array>
#include <cstdint>

// What kind of request a browser makes for a URL of a post, as the network rules of filter
// lists name the kinds in their options ("script", "image", ...).
enum class TRequestType : uint8_t {
  Script,
  Image,
  Stylesheet,
  Object,
  Subdocument,
  Media,
  XmlHttpRequest,
  Ping,
  Other,
};

inline constexpr std::array<QLatin1StringView, 9> RequestTypeNames = {
    QLatin1StringView("script"),         QLatin1StringView("image"),
    QLatin1StringView("stylesheet"),     QLatin1StringView("object"),
    QLatin1StringView("subdocument"),    QLatin1StringView("media"),
    QLatin1StringView("xmlhttprequest"), QLatin1StringView("ping"),
    QLatin1StringView("other"),
};

constexpr QLatin1StringView RequestTypeName(TRequestType Type) {
  return RequestTypeNames[static_cast<size_t>(Type)];
}
