// The sample site's largest member as the scan benchmarks serve it, and the window set to scan it.
#include "BenchSite.h"

#include <QApplication>
#include <QSet>

#include "SampleSite.h"
#include "loopback/LoopbackService.h"
#include "ui/MainForm.h"

namespace {

// The detailed kind's item limit: each crawler classifies one item more than this.
constexpr int ItemLimit = 50;
constexpr int ItemsRead = ItemLimit + 1;

size_t PostCount(const TSampleMember& M) {
  return M.Intro.size() + M.Diary.size() + M.Photos.size() + M.Board.size();
}

// Items on one list page, as the site shows them: the intro's first list page gives each item
// two spans of its heading marker.
int ListPageSize(const TSampleSite& Site, const TSampleMember& M) {
  const QByteArray Page =
      Site.Answer("/pims/profile/i_profile_list.asp?tid=" + M.TID.toLatin1() + "&cpage=1").Body;
  return static_cast<int>(Page.count("<span class=\"num none02\">") / 2);
}

// Why the expected count below does not hold for M; empty when it does.
QString LayoutProblem(const TSampleMember& M) {
  for (size_t Count : {M.Intro.size(), M.Diary.size(), M.Photos.size(), M.Board.size()}) {
    if (Count < static_cast<size_t>(ItemsRead)) return QStringLiteral("a section is too short");
  }
  if (M.DiaryFolders.size() != 1 || M.PhotoFolders.size() != 1) {
    return QStringLiteral("more than one diary folder or photo board");
  }
  QSet<QString> Days;
  QSet<QString> Stamps;
  for (const TSampleDiaryEntry& E : M.Diary) {
    Days.insert(E.Date);
    Stamps.insert(E.Suffix.isEmpty() ? E.WriteTime : E.Date + E.Suffix);
  }
  if (Days.size() != static_cast<qsizetype>(M.Diary.size()) || Stamps.size() != Days.size()) {
    return QStringLiteral("a diary day with several entries, or two entries with one key");
  }
  Stamps.clear();
  for (const TSamplePost& P : M.Photos) Stamps.insert(P.Stamp.trimmed());
  if (Stamps.size() != static_cast<qsizetype>(M.Photos.size())) {
    return QStringLiteral("two photos with one stamp");
  }
  return {};
}

}  // namespace

TBenchSite LargeMember() {
  auto Pages = std::make_shared<const TSampleSite>();
  const TSampleMember* Largest = nullptr;
  for (const TSampleMember& M : Pages->Members()) {
    if (!M.Blocked && (Largest == nullptr || PostCount(M) > PostCount(*Largest))) Largest = &M;
  }
  TBenchSite Site;
  Site.Pages = Pages;
  if (Largest == nullptr) {
    Site.Problem = QStringLiteral("no member");
    return Site;
  }
  Site.TID = Largest->TID;
  Site.Problem = LayoutProblem(*Largest);
  const int PerPage = ListPageSize(*Pages, *Largest);
  if (Site.Problem.isEmpty() && PerPage <= 0) Site.Problem = QStringLiteral("no list page size");
  if (!Site.Problem.isEmpty()) return Site;

  // Every section ends on its item limit, at the ItemsRead-th item in list order, on list page
  // Pages. The first diary folder's and photo board's page is the first page of the section's
  // list, so the items passed over in the list pass come first and move that point no further;
  // every diary day has its one entry, so each day link costs one view page.
  const int ListPages = (ItemsRead + PerPage - 1) / PerPage;
  const int Target = 1;                         // the main frame page
  const int Intro = ListPages;                  // its list pages carry the items
  const int Diary = 2 + ListPages + ItemsRead;  // main page, first folder, lists, day views
  const int Photo = 2 + ListPages;              // main page, first board, lists
  const int Board = ListPages + ItemsRead;      // lists, one view per post
  Site.ExpectedRequests = Target + Intro + Diary + Photo + Board;
  return Site;
}

void ServeSite(TLoopbackService& Service, const TBenchSite& Site) {
  // Answer() only reads, so the service's threads may share the site.
  Service.SetHandler([Pages = Site.Pages](const TRecordedRequest& Request) {
    return std::optional<TCannedAnswer>(Pages->Answer(Request.Target));
  });
}

void SetUpDetailedScan(TMainForm& Form, const QString& TID) {
  Form.show();
  Form.RadioButton_TID->setChecked(true);
  Form.RadioGroup_Mode->SetItemIndex(2);
  for (int I = 0; I < Form.CheckListBox_Options->count(); ++I) {
    Form.CheckListBox_Options->item(I)->setCheckState(Qt::Checked);
  }
  Form.Edit_Target->setText(TID);
  QApplication::processEvents();
}

bool ScanCompleted(const TMainForm& Form) {
  return Form.Memo_Progress->Text().contains(QStringLiteral("검사 완료"));
}
