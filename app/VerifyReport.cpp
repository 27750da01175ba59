/*
 * Shows a finished verification report as a heading over a table, and copies rows of it as text.
 * The constructor turns the report into m_rows once and fills the table in the same order, so a
 * table row's number is also its index in m_rows. selectedText() depends on that. The Copy button
 * and the copy key caught by the event filter both end in BtnCopyClick().
 */
#include "VerifyReport.h"

#include "platform/qt/QtText.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using platform::qt::toQString;

TVerifyForm::TVerifyForm(const verify::Report& report, const std::string& release, QWidget* parent)
    : QDialog(parent), m_rows(verify::rows(report))
{
    setObjectName("VerifyForm");
    setWindowTitle("Verification Report");

    LblSummary = new QLabel(toQString(verify::heading(report, release)), this);
    LblSummary->setObjectName("LblSummary");
    LblSummary->setWordWrap(true);
    LblSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Findings = new QTableWidget(0, 4, this);
    Findings->setObjectName("Findings");
    Findings->setHorizontalHeaderLabels({"Kind", "File", "Map", "Why"});
    Findings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Findings->setSelectionBehavior(QAbstractItemView::SelectRows);
    Findings->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Findings->verticalHeader()->hide();
    Findings->verticalHeader()->setDefaultSectionSize(Findings->fontMetrics().height() + 6);
    Findings->horizontalHeader()->setStretchLastSection(true);
    Findings->setWordWrap(false);
    // Sorting stays off in the table: a reordered view would make selectedText() pick the wrong
    // entries of m_rows.
    for (const verify::Row& cells : m_rows) {
        const int row = Findings->rowCount();
        Findings->insertRow(row);
        for (int column = 0; column < int(cells.size()); ++column)
            Findings->setItem(row, column, new QTableWidgetItem(toQString(cells[size_t(column)])));
    }
    Findings->resizeColumnsToContents();

    BtnCopy = new QPushButton("Copy", this);
    BtnCopy->setObjectName("BtnCopy");
    // Buttons in a dialog take Enter when they have the focus. With this off, Enter still closes
    // the window after a click on Copy.
    BtnCopy->setAutoDefault(false);
    connect(BtnCopy, &QPushButton::clicked, this, &TVerifyForm::BtnCopyClick);
    BtnClose = new QPushButton("Close", this);
    BtnClose->setObjectName("BtnClose");
    BtnClose->setDefault(true);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::accept);
    // The table's own copy takes one cell; a mapper wants the rows.
    Findings->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnCopy);
    buttons->addStretch();
    buttons->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LblSummary);
    layout->addWidget(Findings, 1);
    layout->addLayout(buttons);
    resize(820, 440);
    // With the focus on the table, the copy key reaches the event filter without a click first.
    Findings->setFocus();
}

QString TVerifyForm::selectedText() const
{
    std::vector<size_t> chosen;
    // With nothing selected, chosen stays empty and is passed on like that; rowsText() settles
    // what it means.
    for (const QModelIndex& index : Findings->selectionModel()->selectedRows()) chosen.push_back(size_t(index.row()));
    return toQString(verify::rowsText(m_rows, chosen));
}

bool TVerifyForm::eventFilter(QObject* watched, QEvent* event)
{
    // Qt asks with a ShortcutOverride before it sends the KeyPress. Accepting the first claims the
    // key for the table, and only the second copies, so one press copies once. The type is tested
    // before the cast, as other events are no QKeyEvent.
    if (watched == Findings && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        if (event->type() == QEvent::KeyPress) BtnCopyClick();
        event->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TVerifyForm::BtnCopyClick() { QApplication::clipboard()->setText(selectedText()); }
