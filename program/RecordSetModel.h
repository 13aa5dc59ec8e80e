// A read-only table model over a record set: one row per record, one column
// per field in the set's order, headed by the field names. Each column can
// carry a number format (see DisplayFormats.h) and right alignment, which the
// report grid's column formatting sets.
#pragma once

#include <QAbstractTableModel>
#include <QList>

namespace vyk6 {
class RecordSet;
}

class RecordSetModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit RecordSetModel(QObject* parent = nullptr);

  // Shows `rs` (not owned; null shows nothing) with every column unformatted.
  // Call it again whenever the set was closed or re-opened.
  void SetRecordSet(const vyk6::RecordSet* rs);

  // The number format and alignment of a column.
  void SetFormato(int column, const QString& numberFormat, bool right);
  QString FormatoNumero(int column) const;
  bool Derecha(int column) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  struct Formato {
    QString numero;
    bool derecha = false;
  };
  const vyk6::RecordSet* rs_ = nullptr;
  QList<Formato> formatos_;
};
