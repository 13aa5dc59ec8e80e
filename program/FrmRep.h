// The report window: the rows of one destination staging table (unprocessed,
// processed or all), optionally narrowed to a range of change dates and to
// one action type, in a read-only grid whose columns are sized and formatted
// by field type (FmtGrid.h). The rows are read through the engine's
// destination connection, which the listing opens when it is closed and
// which closing the window closes. A close asked for while a pass runs is
// carried out when the pass has ended.
#pragma once

#include <memory>

#include <QWidget>

#include "Vyk6Lib/Database.h"

QT_BEGIN_NAMESPACE
class QLabel;
namespace Ui {
class FrmRep;
}
QT_END_NAMESPACE

class MaskedDate;

class FrmRep : public QWidget {
  Q_OBJECT

 public:
  // A modeless window over `parent`, deleted when it closes.
  explicit FrmRep(QWidget* parent = nullptr);
  ~FrmRep() override;

  // The window's load: the lists and the date boxes; no connection is opened.
  void Cargar();

  // The listing query of the last listing.
  const QString& Sql() const { return sSql; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void CmdListar_Click();
  void CheAcc_Click();
  void CheFecha_Click();

 private:
  // Closes the record set and the destination connection and unloads the
  // window, now or when the running pass has ended.
  void CerrarReporte();

  std::unique_ptr<Ui::FrmRep> ui;
  QLabel* LbFec[2];
  MaskedDate* MeFec[2];
  vyk6::RecordSet rsLista;
  QString sSql;
};
