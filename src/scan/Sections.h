#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <cstdint>

class TSectionCrawl;

// A section's crawler: reads the section of TID's mini-homepage through the crawl frame
// Section, to the section's end. Each lives in a file of its own (IntroCrawler.cpp, ...).
using TCrawler = QCoro::Task<> (*)(TSectionCrawl& Section, QString TID);

QCoro::Task<> CrawlIntro(TSectionCrawl& Section, QString TID);
QCoro::Task<> CrawlDiary(TSectionCrawl& Section, QString TID);
QCoro::Task<> CrawlPhotoAlbum(TSectionCrawl& Section, QString TID);
QCoro::Task<> CrawlBoard(TSectionCrawl& Section, QString TID);

// The window's check items, one per section of a mini-homepage, in the order of its items: an
// item's index in the window is its value here, and the sections take their turns in this order.
enum TCheckItem : int { ciHomeScreen, ciIntro, ciDiary, ciPhotoAlbum, ciBoard };

// One section of a mini-homepage, everything that is its own: the window, the command line, the
// panes, the engine and the progress bar all read it from here.
struct TSection {
  TCheckItem CheckItem;
  // The check item's caption, which also names the section in the panes ("소개 검사중...",
  // "페이지를 가져오지 못함 - 소개 (500)") and in reports.
  QStringView Caption;
  QStringView Hint;  // the check item's tool tip: what it looks at
  // The section's name in sentavi-scan's --items; its caption is taken there too.
  QStringView OptionName;
  // What the description of each of its items begins with, in the result pane.
  QStringView ItemPrefix;
  // None: the section is no crawl of its own (the home screen is looked at on the page that
  // verifies the target).
  TCrawler Crawl;
  // How many parts of the progress bar it fills when ticked, each as many steps as a section
  // reads items at most (the item limit + 1); none moves no bar.
  int32_t ProgressShare;
};

// The home screen: a check item, but no crawl of its own (it is looked at on the page that
// verifies the target), so no part of the progress bar either.
inline constexpr TSection HomeScreen = {
    .CheckItem = ciHomeScreen,
    .Caption = u"초기화면",
    .Hint = u"첫 화면의 미리보기에 숨은 플래시가 있는지 봅니다.",
    .OptionName = u"home",
    .ItemPrefix = {},
    .Crawl = nullptr,
    .ProgressShare = 0};

// The sections that are crawled, in the order of their turns. A new section is a value of
// TCheckItem and a row here, with its crawler in a file of its own.
inline constexpr auto Sections = std::to_array<TSection>({
    {.CheckItem = ciIntro,
     .Caption = u"소개",
     .Hint = u"소개 글을 살펴봅니다.",
     .OptionName = u"intro",
     .ItemPrefix = u"소개 - ",
     .Crawl = &CrawlIntro,
     .ProgressShare = 1},
    {.CheckItem = ciDiary,
     .Caption = u"다이어리",
     .Hint = u"다이어리의 글을 살펴봅니다.",
     .OptionName = u"diary",
     .ItemPrefix = u"다이어리 - ",
     .Crawl = &CrawlDiary,
     .ProgressShare = 1},
    {.CheckItem = ciPhotoAlbum,
     .Caption = u"사진첩",
     .Hint = u"사진첩의 글을 살펴봅니다.",
     .OptionName = u"photo",
     .ItemPrefix = u"사진첩 - ",
     .Crawl = &CrawlPhotoAlbum,
     .ProgressShare = 1},
    {.CheckItem = ciBoard,
     .Caption = u"게시판",
     .Hint = u"게시판과 방명록의 글을 살펴봅니다.",
     .OptionName = u"board",
     .ItemPrefix = u"게시판 - ",
     .Crawl = &CrawlBoard,
     .ProgressShare = 1},
});

// Every check item, as the window lists them: the home screen, then the sections. (Built by
// copying rather than by asking which rows have a crawler: a sanitizer build cannot tell a
// function's address from null at compile time.)
inline constexpr auto CheckItems = [] {
  std::array<TSection, Sections.size() + 1> All{};
  All[0] = HomeScreen;
  for (std::size_t I = 0; I < Sections.size(); ++I) All[I + 1] = Sections[I];
  return All;
}();

// A check item's value is its row's index, so that the window's item, the row and the value
// are one.
static_assert(
    [] {
      for (std::size_t I = 0; I < CheckItems.size(); ++I)
        if (CheckItems[I].CheckItem != static_cast<int>(I)) return false;
      return true;
    }(),
    "every check item's row stands at the index of its value");

constexpr const TSection& SectionOf(TCheckItem Item) { return CheckItems[Item]; }
