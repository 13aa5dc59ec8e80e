// The report grid's column formatting.
#include "program/FmtGrid.h"

#include <cmath>

#include <QTableView>

#include "platform/Database.h"
#include "program/DataGrid.h"
#include "program/RecordSetModel.h"

namespace mVyk6 {

namespace {

int TextTwips(int size) {
  if (size >= 1 && size <= 3) return 500;
  if (size >= 4 && size <= 10) return 1200;
  if (size >= 11 && size <= 20) return 1500;
  if (size >= 21 && size <= 40) return 1600;
  if (size >= 41 && size <= 60) return 1800;
  if (size >= 61 && size <= 100) return 2200;
  return 2500;
}

}  // namespace

FormatoColumna FormatoDeCampo(const vyk6::FieldInfo& field) {
  using namespace vyk6::adtype;
  const QString standard = QStringLiteral("Standard");
  switch (field.type) {
    case kSmallInt:
    case kTinyInt:
    case kUnsignedTinyInt: return {800, QString(), false};
    case kInteger: return {1000, QString(), true};
    case kSingle:
    case kDouble:
    case kDecimal:
    case kNumeric: return {1400, standard, true};
    case kCurrency: return {1500, standard, true};
    case kDate:
    case kDBDate:
    case kDBTime:
    case kDBTimeStamp: return {1800, QStringLiteral("dd/mmm/yyyy hh:mm:ss"), true};
    case kBoolean: return {700, QStringLiteral("YES/NO"), false};
    case kChar:
    case kWChar:
    case kVarChar:
    case kLongVarChar:
    case kVarWChar:
    case kLongVarWChar: return {TextTwips(field.definedSize), QString(), false};
    default: return {};
  }
}

int Pixeles(int twips, double dpi) { return static_cast<int>(std::lround(twips * dpi / 1440.0)); }

void FmtGrid(DataGrid& grid, const vyk6::RecordSet& rs) {
  QTableView* view = grid.Vista();
  const double dpi = view->logicalDpiX();
  for (int i = 0; i < rs.FieldCount(); ++i) {
    const FormatoColumna f = FormatoDeCampo(rs.Field(i));
    if (f.twips == 0) continue;
    view->setColumnWidth(i, Pixeles(f.twips, dpi));
    grid.Modelo()->SetFormato(i, f.numberFormat, f.right);
  }
}

}  // namespace mVyk6
