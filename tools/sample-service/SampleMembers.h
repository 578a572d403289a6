#pragma once

#include <QString>
#include <vector>

// The members of the sample service and what each keeps on its mini-homepage. Lists are newest
// first, as the service shows them.

// One post of the intro, the photo album or the guest board.
struct TSamplePost {
  QString Heading;
  QString Stamp;    // the date (and time) the service shows beside the post
  QString Content;  // HTML as the member wrote it
  int Folder = 1;   // the photo album's board the post is filed in
  // The guest board answers this post's own page with a 500, as a server that fails at its end
  // does; its list page still links to it.
  bool ViewFails = false;
};

struct TSampleDiaryEntry {
  QString Date;       // yyyy.mm.dd
  QString WriteTime;  // hh:mm
  QString Suffix;     // the service numbers a day's later entries "(2)", "(3)", ...
  QString Content;
  int Folder = 1;
};

struct TSampleFolder {
  int Number;
  QString Name;
};

struct TSampleMember {
  QString TID;
  QString Domain;
  QString OwnerName;
  QString HomeTitle;  // shown after the owner's name in the window title
  QString Summary;    // what a scan of this mini-homepage should show
  bool Blocked = false;
  // The server fails at its end whenever the member's mini-homepage is asked for (a 500 for its
  // main frame page), as for a member whose account the service can no longer read.
  bool FirstPageFails = false;
  QString Preview;  // what the home screen shows as its picture
  std::vector<TSamplePost> Intro;
  std::vector<TSampleFolder> DiaryFolders;
  std::vector<TSampleDiaryEntry> Diary;
  std::vector<TSampleFolder> PhotoFolders;
  std::vector<TSamplePost> Photos;
  std::vector<TSamplePost> Board;
};

std::vector<TSampleMember> SampleMembers();

// The TID of the first synthetic member; the others follow it one by one.
inline constexpr int FirstSyntheticTid = 50000000;

// Count members for the scans of long lists: member I is a copy of sample member I modulo
// their number, with TID FirstSyntheticTid + I and domain "member<I>", so that a list of
// them holds no member twice and each scan ends as that sample member's does. With FailingEvery
// K, members K - 1, 2K - 1, ... have a first page that always fails instead.
std::vector<TSampleMember> SyntheticMembers(int Count, int FailingEvery = 0);
