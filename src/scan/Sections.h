#pragma once

#include <QCoroTask>
#include <QString>

#include "scan/ScanChoices.h"

class TSectionCrawl;

// A section's crawler: reads the section of TID's mini-homepage through the crawl frame
// Section, to the section's end. Each lives in a file of its own (IntroCrawler.cpp, ...).
using TCrawler = QCoro::Task<> (*)(TSectionCrawl& Section, QString TID);

QCoro::Task<> CrawlIntro(TSectionCrawl& Section, QString TID);
QCoro::Task<> CrawlDiary(TSectionCrawl& Section, QString TID);
QCoro::Task<> CrawlPhotoAlbum(TSectionCrawl& Section, QString TID);
QCoro::Task<> CrawlBoard(TSectionCrawl& Section, QString TID);

struct TSectionKind {
  TCheckItem CheckItem;  // its caption names the section in the panes
  TCrawler Crawl;
};

// The sections in the order of their turns: a new section is a crawler and a row here.
inline constexpr TSectionKind Sections[] = {
    {ciIntro, &CrawlIntro},
    {ciDiary, &CrawlDiary},
    {ciPhotoAlbum, &CrawlPhotoAlbum},
    {ciBoard, &CrawlBoard},
};

constexpr const TSectionKind& SectionOf(TCheckItem Item) {
  for (const TSectionKind& Kind : Sections)
    if (Kind.CheckItem == Item) return Kind;
  return Sections[0];
}
