// The start-up the program, the demo and the benchmarks share: the application, its Korean texts
// and icon.
#include "ui/StartUp.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>

#include "ui/IconSizes.h"
#include "ui/WindowTexts.h"

TStartUp::TStartUp(int& ArgC, char** ArgV) : FApplication(ArgC, ArgV) {
  QApplication::setApplicationName(QStringLiteral("Sentavi"));
  QApplication::setApplicationDisplayName(WindowTexts::Title);
  QIcon Icon;
  for (int Size : IconSizes) Icon.addFile(QStringLiteral(":/icons/sentavi-%1.png").arg(Size));
  QApplication::setWindowIcon(Icon);
  // Wayland shows no window icon; it looks up the menu entry of this name instead.
  QApplication::setDesktopFileName(QStringLiteral("sentavi"));
  // The window is Korean whatever the user's locale, and so are the toolkit's texts in it.
  // Without the translations installed the toolkit's English texts remain.
  FKoreanToolkitTexts =
      FToolkitTexts.load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QApplication::installTranslator(&FToolkitTexts);
}
