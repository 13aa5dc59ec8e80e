// The read-only model over a record set.
#include "RecordSetModel.h"

#include "DisplayFormats.h"
#include "Vyk6Lib/Database.h"

RecordSetModel::RecordSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordSetModel::SetRecordSet(const vyk6::RecordSet* rs) {
  beginResetModel();
  // Only the pointer is kept, so the set must outlive its use here or be replaced with another
  // call.
  rs_ = rs;
  // The list is made anew for the set's fields, so formats must be set after this call; earlier
  // ones are lost.
  formatos_ = QList<Formato>(rs_ ? rs_->FieldCount() : 0);
  endResetModel();
}

void RecordSetModel::SetFormato(int column, const QString& numberFormat, bool right) {
  // With no set the list is empty, so a format for any column is ignored.
  if (column < 0 || column >= formatos_.size()) return;
  formatos_[column] = {numberFormat, right};
  emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

QString RecordSetModel::FormatoNumero(int column) const {
  return column >= 0 && column < formatos_.size() ? formatos_.at(column).numero : QString();
}

bool RecordSetModel::Derecha(int column) const {
  return column >= 0 && column < formatos_.size() && formatos_.at(column).derecha;
}

int RecordSetModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells of a table have no children. A set that is not open has no
  // rows, though columnCount still asks it for its fields.
  if (parent.isValid() || !rs_ || rs_->State() != vyk6::ObjectState::Open) return 0;
  return static_cast<int>(rs_->RecordCount());
}

int RecordSetModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || !rs_) return 0;
  return rs_->FieldCount();
}

QVariant RecordSetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !rs_) return {};
  // Cells are read from the set at each request and formatted then; nothing is cached, and a
  // column without a format passes an empty one.
  if (role == Qt::DisplayRole)
    return display::Formatear(rs_->Cell(index.row(), index.column()),
                              FormatoNumero(index.column()));
  if (role == Qt::TextAlignmentRole)
    return (Qt::AlignVCenter | (Derecha(index.column()) ? Qt::AlignRight : Qt::AlignLeft)).toInt();
  return {};
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || !rs_) return {};
  // Only columns have headings; the vertical header gets no text.
  if (orientation == Qt::Horizontal)
    return section < rs_->FieldCount() ? QVariant(rs_->Field(section).name) : QVariant();
  return QVariant();
}

Qt::ItemFlags RecordSetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
