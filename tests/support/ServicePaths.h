#pragma once

#include <QByteArray>

#include "scan/Sections.h"

// The service's pages as the crawlers ask for them (path and query, as a loopback service sees
// them), so that a test names a page rather than spelling its address.

inline QByteArray IntroListPath(const QByteArray& TID, int Page) {
  return "/pims/profile/i_profile_list.asp?tid=" + TID + "&cpage=" + QByteArray::number(Page);
}

inline QByteArray BoardListPath(const QByteArray& TID, int Page) {
  return "/pims/board/general/board_list.asp?board_no=0&urlstr=visi&tid=" + TID +
         "&cpage=" + QByteArray::number(Page);
}

// A post's view page: the query is the one its link on a list page carries.
inline QByteArray BoardViewPath(const QByteArray& Query) {
  return "/pims/board/general/board_view.asp?" + Query;
}

inline QByteArray DiaryMainPath(const QByteArray& TID) {
  return "/pims/main/pims_diary.asp?urlstr=diar&tid=" + TID;
}

inline QByteArray DiaryListPath(const QByteArray& TID, int Page) {
  return "/pims/diary5/mydiary/diary5_mydiary_list.asp?list_type=1&folder_no=0&tid=" + TID +
         "&cpage=" + QByteArray::number(Page);
}

inline QByteArray DiaryFolderPath(const QByteArray& TID, const QByteArray& Folder) {
  return "/pims/diary5/mydiary/diary5_mydiary_itemview.asp?urlstr=diar&list_type=2&tid=" + TID +
         "&folder_no=" + Folder;
}

inline QByteArray DiaryDayPath(const QByteArray& TID, const QByteArray& Day) {
  return "/pims/diary5/mydiary/diary5_mydiary_itemview.asp?list_type=1&folder_no=0&toyearmonday=" +
         Day + "&tid=" + TID;
}

inline QByteArray PhotoMainPath(const QByteArray& TID) {
  return "/pims/main/pims_photo.asp?urlstr=phot&tid=" + TID;
}

inline QByteArray PhotoListPath(const QByteArray& TID, int Page) {
  return "/pims/board/image/imgbrd_list.asp?urlstr=phot&list_type=0&board_no=0&tid=" + TID +
         "&cpage=" + QByteArray::number(Page);
}

inline QByteArray PhotoBoardPath(const QByteArray& TID, const QByteArray& Board) {
  return "/pims/board/image/imgbrd_list.asp?urlstr=phot&tid=" + TID + "&board_no=" + Board;
}

// Each crawled section's pages that every scan of it asks for first, by its check item: its
// list pages and, where it has one, its main page. A section of the table without a row here
// has no pages the tests know (a test over the table says so).
struct TSectionPaths {
  TCheckItem Section;
  QByteArray (*ListPath)(const QByteArray& TID, int Page);
  QByteArray (*MainPath)(const QByteArray& TID);  // none: the list pages come first
};

inline const TSectionPaths SectionPaths[] = {
    {ciIntro, IntroListPath, nullptr},
    {ciDiary, DiaryListPath, DiaryMainPath},
    {ciPhotoAlbum, PhotoListPath, PhotoMainPath},
    {ciBoard, BoardListPath, nullptr},
};

inline const TSectionPaths* PathsOf(TCheckItem Section) {
  for (const TSectionPaths& Paths : SectionPaths)
    if (Paths.Section == Section) return &Paths;
  return nullptr;
}

// An intro list page of Items entries named Item0, Item1, ..., each with Content.
inline QByteArray IntroListPage(int Items, const QByteArray& Content = "plain") {
  QByteArray Page = "<table>\r\n";
  for (int I = 0; I < Items; ++I) {
    Page += "<span class=\"num none02\">Item" + QByteArray::number(I) +
            "</span><span class=\"num none02\">S</span>"
            "<td id=main_content>" +
            Content + "</td>\r\n";
  }
  return Page;
}
