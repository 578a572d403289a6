#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>

// A captioned group of mutually exclusive items, one below the other; the chosen item is read
// and set by its index (-1: none).
class TRadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  TRadioGroup(const QString& Caption, const QStringList& Items, QWidget* Parent = nullptr);

  int ItemIndex() const;
  void SetItemIndex(int Index);
  QRadioButton* Item(int Index) const;
  int Count() const;

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  void LayOutItems();
  void UpdateTabStop();
  QButtonGroup* FButtons;
};
