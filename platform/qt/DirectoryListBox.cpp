/*
 * Shows one open folder as an indented list and lets the user move through the tree. A
 * double-click or Enter ends in openItem, which goes through setDirectory; that stores the cleaned
 * path, rebuilds the rows and then emits directoryChanged. Each row carries its path and depth as
 * item data, which the delegate reads to indent it.
 */
#include "DirectoryListBox.h"

#include "QtText.h"
#include "platform/Folders.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace platform::qt {

namespace {

constexpr int PathRole = Qt::UserRole;
constexpr int DepthRole = Qt::UserRole + 1;
constexpr int IndentStep = 10;

class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem indented(option);
        // Only the left edge moves, so the right edge stays in line: depth 3 starts 30 pixels
        // further in.
        indented.rect.setLeft(option.rect.left() + indent(index));
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Adds the indent to the width, since paint takes it away from the text's room.
        return QStyledItemDelegate::sizeHint(option, index) + QSize(indent(index), 0);
    }

private:
    static int indent(const QModelIndex& index) { return index.data(DepthRole).toInt() * IndentStep; }
};

QString normalised(const QString& dir) { return QDir::cleanPath(QFileInfo(dir).absoluteFilePath()); }

} // namespace

DirectoryListBox::DirectoryListBox(QWidget* parent)
    : QListWidget(parent), m_directory(normalised(fromNativePath(platform::currentDirectory())))
{
    // The view does not own its delegate; the parent given here deletes it.
    setItemDelegate(new IndentDelegate(this));
    connect(this, &QListWidget::itemDoubleClicked, this, &DirectoryListBox::openItem);
    rebuild();
}

bool DirectoryListBox::setDirectory(const QString& dir)
{
    const QString wanted = normalised(dir);
    if (!QFileInfo(wanted).isDir()) return false;
    // Reopening the same folder succeeds without a rebuild or a signal.
    if (wanted == m_directory) return true;
    m_directory = wanted;
    rebuild();
    // Emitted last, so that receivers find the new path and rows in place.
    emit directoryChanged(m_directory);
    return true;
}

void DirectoryListBox::rebuild()
{
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    int current = 0;
    for (const platform::FolderListEntry& entry : platform::folderListEntries(toNativePath(m_directory))) {
        auto* item = new QListWidgetItem(entry.open ? open : closed, toQString(entry.name), this);
        item->setData(PathRole, fromNativePath(entry.path));
        item->setData(DepthRole, entry.depth);
        // The new item is already the last row here; the last open entry ends up selected.
        if (entry.open) current = count() - 1;
    }
    setCurrentRow(current);
}

QString DirectoryListBox::itemPath(const QListWidgetItem* item)
{
    return item ? item->data(PathRole).toString() : QString();
}

void DirectoryListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Taken here, so a dialog's default button does not see it as well.
        openItem(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void DirectoryListBox::openItem(QListWidgetItem* item)
{
    // currentItem() is null when no row is current. Past this check, item must not be used after
    // setDirectory or rebuild, because clear() deletes it.
    if (!item) return;
    // A folder removed since it was listed cannot be opened; show what is there now.
    if (!setDirectory(itemPath(item))) rebuild();
}

} // namespace platform::qt
