#pragma once

#include <QString>
#include <array>

#include "net/BuildSettings.h"

// What every request carries beside its URL, body and referer, whichever client sends it: the
// blocking client and the session configure their transfers from here alike.

// "Mozilla/5.0 (Sentavi; 0.12; +<contact>)".
inline QString SentaviUserAgent() {
  return QStringLiteral("Mozilla/5.0 (Sentavi; 0.12; +" SENTAVI_CONTACT_ADDRESS ")");
}

// The header lines given to libcurl as they stand. "Expect:" with no value keeps libcurl from
// asking for a 100 Continue.
inline constexpr std::array<const char*, 2> FixedHeaderLines = {
    "Content-Type: application/x-www-form-urlencoded",
    "Expect:",
};
