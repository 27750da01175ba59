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

#include <algorithm>

namespace {

using platform::qt::toQString;

QString summaryText(const verify::Report& report, const std::string& release)
{
    QString text = toQString(release) + "\n";
    if (report.findings.empty())
        text += "No finding: a player with the game and this release has every file each map loads.\n";
    for (const std::string& line : verify::gameLines(report)) text += toQString(line) + "\n";
    return text + toQString(verify::summary(report));
}

} // namespace

TVerifyForm::TVerifyForm(const verify::Report& report, const std::string& release, QWidget* parent) : QDialog(parent)
{
    setObjectName("VerifyForm");
    setWindowTitle("Verification Report");

    LblSummary = new QLabel(summaryText(report, release), this);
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
    // Findings come worst first from the check; the notes after them.
    for (const auto* list : {&report.findings, &report.notes})
        for (const verify::Finding& f : *list) {
            const int row = Findings->rowCount();
            Findings->insertRow(row);
            int column = 0;
            for (const std::string& cell : {std::string(verify::kindName(f.kind)), f.path, f.map, f.why})
                Findings->setItem(row, column++, new QTableWidgetItem(toQString(cell)));
        }
    Findings->resizeColumnsToContents();

    BtnCopy = new QPushButton("Copy", this);
    BtnCopy->setObjectName("BtnCopy");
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
    Findings->setFocus();
}

QString TVerifyForm::selectedText() const
{
    QList<int> rows;
    for (const QModelIndex& index : Findings->selectionModel()->selectedRows()) rows.append(index.row());
    if (rows.isEmpty())
        for (int row = 0; row < Findings->rowCount(); ++row) rows.append(row);
    std::sort(rows.begin(), rows.end());
    QString text;
    for (const int row : rows) {
        QStringList cells;
        for (int column = 0; column < Findings->columnCount(); ++column)
            cells.append(Findings->item(row, column)->text());
        text += cells.join('\t') + '\n';
    }
    return text;
}

bool TVerifyForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Findings && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        if (event->type() == QEvent::KeyPress) BtnCopyClick();
        event->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TVerifyForm::BtnCopyClick() { QApplication::clipboard()->setText(selectedText()); }
