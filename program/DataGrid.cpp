// The report's data grid.
#include "DataGrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include "RecordSetModel.h"

// Stacks a bold caption bar over a read-only table that shows a record set through a
// RecordSetModel. The constructor builds the widgets and connects the model to the view once;
// SetDataSource later swaps the record set inside that same model. The caption is independent of
// the data and keeps its text when the source changes.
DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent),
      caption_(new QLabel(this)),
      view_(new QTableView(this)),
      model_(new RecordSetModel(this)) {
  caption_->setObjectName(QStringLiteral("DgLisCaption"));
  caption_->setAlignment(Qt::AlignCenter);
  caption_->setFrameShape(QFrame::Panel);
  caption_->setFrameShadow(QFrame::Raised);
  caption_->setAutoFillBackground(true);
  QFont bold = caption_->font();
  bold.setBold(true);
  caption_->setFont(bold);

  view_->setModel(model_);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setAlternatingRowColors(true);
  // Row height follows the font, with 6 pixels to spare, and the fixed mode below stops the user
  // from dragging it.
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->verticalHeader()->setFixedWidth(view_->fontMetrics().height());
  view_->horizontalHeader()->setHighlightSections(false);
  view_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(caption_);
  layout->addWidget(view_);
}

void DataGrid::SetDataSource(const vyk6::RecordSet* rs) {
  model_->SetRecordSet(rs);
  view_->horizontalHeader()->reset();
  const int width = view_->horizontalHeader()->defaultSectionSize();
  // The model must already hold the new set, since its column count drives this loop. Widths set
  // for an earlier set are overwritten, so custom widths have to be applied after binding.
  for (int i = 0; i < model_->columnCount(); ++i) view_->setColumnWidth(i, width);
}

QString DataGrid::Caption() const { return caption_->text(); }

void DataGrid::SetCaption(const QString& caption) { caption_->setText(caption); }
