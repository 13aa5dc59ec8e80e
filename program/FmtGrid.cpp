// The report grid's column formatting.
#include "FmtGrid.h"

#include <algorithm>
#include <cmath>

#include <QDate>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include "DataGrid.h"
#include "DisplayFormats.h"
#include "RecordSetModel.h"
#include "Vyk6Lib/Database.h"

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

const QString kFechaHora = QStringLiteral("dd/mmm/yyyy hh:mm:ss");
// The widest column of the table: the cells widen a narrower one up to it.
constexpr int kTwipsMaximos = 2500;

// The width the widest value of `format` takes in a cell of `view`, with
// the cell's margins and grid line; 0 for a format of no fixed length.
int AnchoDeFormato(const QTableView& view, const QString& format) {
  if (format != kFechaHora) return 0;
  const QFontMetricsF fm(view.font());
  QChar digito = u'0';
  for (QChar d = u'1'; d <= u'9'; d = QChar(d.unicode() + 1))
    if (fm.horizontalAdvance(d) > fm.horizontalAdvance(digito)) digito = d;
  qreal ancho = 0;
  for (int mes = 1; mes <= 12; ++mes) {
    const QString abreviatura = display::Fecha(QDate(2000, mes, 1)).mid(3, 3);
    const QString texto =
        QStringLiteral("%1%1/%2/%1%1%1%1 %1%1:%1%1:%1%1").arg(digito).arg(abreviatura);
    ancho = std::max(ancho, fm.horizontalAdvance(texto));
  }
  const int margen = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
  // One pixel more for the rounding of the cell's text layout.
  return static_cast<int>(std::ceil(ancho)) + 1 + 2 * margen + (view.showGrid() ? 1 : 0);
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
    case kDBTimeStamp: return {1800, kFechaHora, true};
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

namespace {

// At least the width of the column's heading and of its cells, but the
// cells widen it to `tope` at most.
int AnchoMinimo(const QTableView& view, int column, int tope) {
  // The view's own measure of the cells (formatted as the column shows
  // them) looks at the first rows only, as the header does for a resize.
  const int celdas = static_cast<const QAbstractItemView&>(view).sizeHintForColumn(column);
  return std::max(view.horizontalHeader()->sectionSizeHint(column), std::min(celdas, tope));
}

}  // namespace

void FmtGrid(DataGrid& grid, const vyk6::RecordSet& rs) {
  QTableView* view = grid.Vista();
  const double dpi = view->logicalDpiX();
  const int tope = Pixeles(kTwipsMaximos, dpi);
  for (int i = 0; i < rs.FieldCount(); ++i) {
    const FormatoColumna f = FormatoDeCampo(rs.Field(i));
    if (f.twips != 0) grid.Modelo()->SetFormato(i, f.numberFormat, f.right);
    const int ancho = f.twips == 0
                          ? view->columnWidth(i)
                          : std::max(Pixeles(f.twips, dpi), AnchoDeFormato(*view, f.numberFormat));
    view->setColumnWidth(i, std::max(ancho, AnchoMinimo(*view, i, std::max(ancho, tope))));
  }
}

}  // namespace mVyk6
