// The report's data grid: a caption bar over a read-only table of a record
// set's rows. Column widths, number formats and alignment are set per column
// by index (see FmtGrid.h).
#pragma once

#include <QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QTableView;
QT_END_NAMESPACE

namespace vyk6 {
class RecordSet;
}
class RecordSetModel;

class DataGrid : public QWidget {
  Q_OBJECT

 public:
  explicit DataGrid(QWidget* parent = nullptr);

  // Binds the grid to `rs` (not owned; it must outlive the binding): its
  // fields become the columns, in order, with the view's own widths.
  void SetDataSource(const vyk6::RecordSet* rs);

  QString Caption() const;
  void SetCaption(const QString& caption);

  QTableView* Vista() const { return view_; }
  RecordSetModel* Modelo() const { return model_; }

 private:
  QLabel* caption_;
  QTableView* view_;
  RecordSetModel* model_;
};
