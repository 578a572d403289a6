// Inputs that the fuzz targets (fuzz/) found to crash or hang the program, kept so that the
// fault stays fixed. Each row names what the input showed.
#include <gtest/gtest.h>

#include "net/CodePage.h"
#include "support/QtPrinters.h"

namespace {

struct TDecodeCase {
  const char* Name;
  QByteArray Bytes;
  QString Text;
};

void PrintTo(const TDecodeCase& Case, std::ostream* Out) { *Out << Case.Name; }

const TDecodeCase DecodeCases[] = {
    // glibc's converter steps over this bad pair before it reports it; skipping one more byte
    // ran past the end of the page and wrote past the end of the text.
    {"BadPairThatTheConverterStepsOverEndsThePage", "\xA2\xE8", QStringLiteral("\uFFFD")},
    {"BadPairThatTheConverterStepsOverLosesNoAscii", "X\xA2\xE8<b>", QStringLiteral("X\uFFFD<b>")},
};

class DecodeFindingTest : public testing::TestWithParam<TDecodeCase> {};

TEST_P(DecodeFindingTest, DecodesWithinTheBytes) {
  EXPECT_EQ(DecodeAnsi(GetParam().Bytes), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(CodePage, DecodeFindingTest, testing::ValuesIn(DecodeCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
